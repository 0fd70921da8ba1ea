/*
 * Times the ball's checkpoints in play frames and compares them with a ghost's. start() settles
 * whether there is a ghost to race; lateUpdate() then watches the launch controller's checkPoint
 * for a change of position, records the frame, shows the newest split for a while and puts up the
 * full table once the goal is reached. Play frame 1 clears the record of the attempt before.
 */
#include "player/split_clock.h"

#include "core/race_plan.h"
#include "core/scene_names.h"
#include "core/stage_data.h"
#include "core/stage_manager.h"
#include "engine/base/log.h"
#include "engine/scene/registry.h"
#include "engine/scene/world.h"
#include "player/move_controller.h"

void SplitClock::start() {
    splitText->gameObject()->setActive(false);
    splitTable->gameObject()->setActive(false);
    eng::ObjectRef dataObject = find(names::object::StageData);
    auto data = dataObject ? dataObject->getComponent<StageData>() : eng::Ref<StageData>();
    const RacePlan* plan = RacePlan::Find();
    auto flow = StageManager::Instance();
    if (!data || !plan || !plan->GhostFor(data->stageNum) || (flow && flow->replaying)) return;
    ghostFrames_ = plan->ghostCheckpoints;
    // A ghost without recorded checkpoints leaves racing_ false: frames are still noted, but no
    // split is made.
    racing_ = !ghostFrames_.empty();
}

void SplitClock::lateUpdate() {
    auto flow = StageManager::Instance();
    eng::ObjectRef player = find(names::object::Player);
    auto mover = player ? player->getComponent<MoveController>() : eng::Ref<MoveController>();
    if (!flow || !mover || flow->playFrames == 0) return;
    const eng::Vec2 at{mover->checkPoint.x, mover->checkPoint.y};
    if (flow->playFrames == 1) {  // play opened (again, after a restart)
        ownFrames_.clear();
        splits_.clear();
        // The checkpoint in force at the opening is the baseline, so only a later change of
        // position counts as reaching one.
        lastCheckPoint_ = at;
        tableShown_ = false;
        splitTable->gameObject()->setActive(false);
    } else if (!flow->goalReached && (at.x != lastCheckPoint_.x || at.y != lastCheckPoint_.y)) {
        lastCheckPoint_ = at;
        ownFrames_.push_back(flow->playFrames);
        if (!racing_) return;  // kept for a race against this run
        splits_ = SplitsAgainst(ownFrames_, ghostFrames_);
        splitText->text = SplitText(splits_.back());
        splitText->color = SplitAhead(splits_.back()) ? aheadColor : behindColor;
        splitText->gameObject()->setActive(true);
        shownFor_ = showSeconds;
        eng::log::debug("split: checkpoint " + std::to_string(splits_.size()) + " at play frame " +
                        std::to_string(flow->playFrames) + ", " + splitText->text);
    }
    if (shownFor_ > 0) {
        // Unscaled time, so slow motion does not stretch the display.
        shownFor_ -= eng::time().unscaledDeltaTime;
        if (shownFor_ <= 0) splitText->gameObject()->setActive(false);
    }
    // tableShown_ keeps the table from being rebuilt in each frame after the goal; without splits
    // it stays hidden.
    if (flow->goalReached && !tableShown_ && !splits_.empty()) {
        tableShown_ = true;
        splitTable->text = SplitTable(splits_);
        splitTable->gameObject()->setActive(true);
    }
}

ENG_REGISTER(SplitClock, t) {
    t.field("splitText", &SplitClock::splitText)
        .field("splitTable", &SplitClock::splitTable)
        .field("showSeconds", &SplitClock::showSeconds)
        .field("aheadColor", &SplitClock::aheadColor)
        .field("behindColor", &SplitClock::behindColor);
}
