// How the bot finds its way through the screens between stages. See autoplay_menus.h.
#include "app/autoplay_menus.h"

#include "core/game_manager.h"
#include "core/stage_manager.h"
#include "engine/draw_system.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/ui/rect_transform.h"
#include "frontend/start_scene_manager.h"

namespace chargeball {

namespace {

constexpr int kRankS = 3;

// The centre of an interface element on the screen, when it is shown.
bool centreOf(eng::World& world, const std::string& name, eng::Vec2& at) {
    eng::ObjectRef obj = world.find(name);
    if (!obj || !obj->activeInHierarchy()) return false;
    auto rect = obj->getComponent<eng::RectTransform>();
    if (!rect) return false;
    at = rect->pointAt({0.5f, 0.5f});
    return true;
}

eng::Vec2 screenCentre(eng::World& world) {
    if (auto* draw = world.system<eng::DrawSystem>())
        return {draw->screenWidth() * 0.5f, draw->screenHeight() * 0.5f};
    return {640, 360};
}

}  // namespace

int MenuPilot::stageToPlay(int clearStage, const int ranks[5]) {
    for (int n = 1; n <= 4; ++n)
        if (ranks[n - 1] < kRankS && n <= clearStage + 1) return n;
    bool extraOpen = true;
    for (int n = 1; n <= 4; ++n) extraOpen = extraOpen && ranks[n - 1] >= kRankS;
    if (extraOpen && clearStage < 5) return 5;
    return 0;
}

MenuPilot::Tap MenuPilot::next(eng::World& world, uint64_t frame) {
    Tap tap;
    if (tapped_ && frame < lastTapFrame_ + kFramesBetweenTaps) return tap;

    if (auto select = world.findObjectOfType<StartSceneManager>()) {
        if (!select->buttonPlayable) return tap;
        auto keeper = GameManager::Instance();
        if (!keeper) return tap;
        int ranks[5];
        for (int n = 1; n <= 5; ++n) {
            auto record = keeper->stageRecord(n);
            ranks[n - 1] = record ? *record->rank : 0;
        }
        const int stage = stageToPlay(keeper->clearStage, ranks);
        if (stage == 0) {
            if (!saidDone_) eng::log::info("autoplay: every stage is played; the bot stops here");
            saidDone_ = true;
            return tap;
        }
        if (stage > 0 && starts_[stage - 1] >= kTriesPerStage) {
            if (!saidDone_)
                eng::log::info("autoplay: Stage" + std::to_string(stage) +
                               " stays below rank S after " + std::to_string(kTriesPerStage) +
                               " tries; the bot stops here");
            saidDone_ = true;
            return tap;
        }
        const std::string card = "Stage" + std::to_string(stage);
        if (!centreOf(world, card, tap.at)) return tap;
        tap.what = "the stage select's " + card;
        ++starts_[stage - 1];
    } else if (auto stage = world.findObjectOfType<StageManager>()) {
        // In the game scene only the result panel's buttons are the bot's to press.
        if (stage->isPlayable) return tap;
        bool found = false;
        for (const eng::ObjectRef& button : {stage->resultButton_1, stage->resultButton_2}) {
            if (!button || !button->activeInHierarchy()) continue;
            if (centreOf(world, button->name, tap.at)) {
                tap.what = "the result's " + button->name;
                found = true;
                break;
            }
        }
        if (!found) return tap;
    } else {
        // The title and the story pages go on with a tap anywhere.
        tap.at = screenCentre(world);
        tap.what = "the screen";
    }
    tap.wanted = true;
    tapped_ = true;
    lastTapFrame_ = frame;
    eng::log::info("autoplay: frame " + std::to_string(frame) + ": taps " + tap.what);
    return tap;
}

}  // namespace chargeball
