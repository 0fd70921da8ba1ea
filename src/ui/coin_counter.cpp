// The HUD coin count, refreshed every frame.
#include "ui/coin_counter.h"

#include <string>

#include "core/stage_manager.h"
#include "engine/scene/registry.h"

void CoinCounter::start() {
    coinText = getComponent<eng::Text>();
}

void CoinCounter::update() {
    coinText->text = std::to_string(StageManager::Instance()->coin);
}

ENG_REGISTER(CoinCounter, t) {
    (void)t;
}
