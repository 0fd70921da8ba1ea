// How the bot finds its way through the screens between stages. See autoplay_menus.h.
#include "app/autoplay_menus.h"

#include "core/game_manager.h"
#include "core/stage_manager.h"
#include "engine/base/log.h"
#include "engine/render/design_frame.h"
#include "engine/render/draw_system.h"
#include "engine/scene/object.h"
#include "engine/ui/rect_transform.h"
#include "frontend/stage_lock.h"
#include "frontend/start_scene_manager.h"

namespace chargeball {

namespace {

// The centre of an interface element on the screen, when it is shown.
bool centreOf(const eng::ObjectRef& obj, eng::Vec2& at) {
    if (!obj || !obj->activeInHierarchy()) return false;
    auto rect = obj->getComponent<eng::RectTransform>();
    if (!rect) return false;
    at = rect->pointAt({0.5f, 0.5f});
    return true;
}

eng::Vec2 screenCentre(eng::World& world) {
    if (auto* draw = world.system<eng::DrawSystem>())
        return {draw->screenWidth() * 0.5f, draw->screenHeight() * 0.5f};
    return {eng::kDesignWidth * 0.5f, eng::kDesignHeight * 0.5f};
}

}  // namespace

int MenuPilot::stageToPlay(GameManager& records) {
    // Stages 1 to 4 open one after another, so the first closed one ends the search.
    for (int n = 1; n <= 4 && frontend::IsStageOpen(records, n, /*isStageEx=*/false); ++n)
        if (*records.stageRecord(n)->rank < frontend::kRankS) return n;
    const bool extraCleared = records.clearStage >= 5;
    return frontend::IsStageOpen(records, 5, /*isStageEx=*/true) && !extraCleared ? 5 : 0;
}

MenuPilot::Tap MenuPilot::next(eng::World& world, uint64_t frame) {
    Tap tap;
    if (lastTapFrame_ && frame < *lastTapFrame_ + kFramesBetweenTaps) return tap;

    if (auto select = world.findObjectOfType<StartSceneManager>()) {
        if (!select->buttonPlayable) return tap;
        auto keeper = GameManager::Instance();
        if (!keeper) return tap;
        const int stage = stageToPlay(*keeper);
        if (stage == 0) {
            if (!saidDone_) eng::log::info("autoplay: every stage is played; the bot stops here");
            saidDone_ = true;
            return tap;
        }
        if (starts_[stage - 1] >= kTriesPerStage) {
            if (!saidDone_)
                eng::log::info("autoplay: Stage" + std::to_string(stage) +
                               " stays below rank S after " + std::to_string(kTriesPerStage) +
                               " tries; the bot stops here");
            saidDone_ = true;
            return tap;
        }
        const std::string card = "Stage" + std::to_string(stage);
        if (!centreOf(world.find(card), tap.at)) return tap;
        tap.what = "the stage select's " + card;
        ++starts_[stage - 1];
    } else if (auto stage = world.findObjectOfType<StageManager>()) {
        // In the game scene only the result panel's buttons are the bot's to press.
        if (stage->isPlayable) return tap;
        eng::ObjectRef button = stage->resultButton_1;
        if (!centreOf(button, tap.at)) button = stage->resultButton_2;
        if (!centreOf(button, tap.at)) return tap;
        tap.what = "the result's " + button->name;
    } else {
        // The title and the story pages go on with a tap anywhere.
        tap.at = screenCentre(world);
        tap.what = "the screen";
    }
    tap.wanted = true;
    lastTapFrame_ = frame;
    eng::log::info("autoplay: frame " + std::to_string(frame) + ": taps " + tap.what);
    return tap;
}

}  // namespace chargeball
