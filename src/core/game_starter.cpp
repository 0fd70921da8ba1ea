// The optional second starter of a stage attempt.
#include "core/game_starter.h"

#include "core/stage_manager.h"
#include "engine/base/log.h"
#include "engine/scene/registry.h"

void GameStarter::start() {
    eng::log::info("Start");
    StageManager::Instance()->StageStart();
}

ENG_REGISTER(GameStarter, t) {
    (void)t;
}
