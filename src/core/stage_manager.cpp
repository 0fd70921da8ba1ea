#include "core/stage_manager.h"

#include "engine/registry.h"

void StageManager::StageStart() {}
void StageManager::StageEnd() {}
void StageManager::Respawn() {}
void StageManager::Restart() {}
void StageManager::ShowInterstitial() {}

ENG_REGISTER(StageManager, t) {
    t.field("dontDestroyOnLoad", &StageManager::dontDestroyOnLoad).field("stage", &StageManager::stage);
    t.op("Restart", &StageManager::Restart);
}
