#include "core/run_replay.h"

#include "core/scene_names.h"
#include "core/stage_manager.h"
#include "engine/base/log.h"
#include "engine/scene/registry.h"
#include "engine/scene/world.h"

void RunReplay::start() {
    ReplayPlan* plan = ReplayPlan::Find();
    std::optional<std::pair<ReplayPlan::Mode, RunFile>> taken;
    if (plan) taken = plan->Take();
    if (!taken) {
        replayMark->setActive(false);
        demoLine->setActive(false);
        leaveOffer->setActive(false);
        return;
    }
    mode_ = taken->first;
    const RunFile& run = taken->second;
    runFrames_ = run.frames;
    if (auto flow = StageManager::Instance()) flow->replaying = true;
    // This is the scene's first frame: the run's frame 1 is the next one.
    eng::input().playBack(run.events, 1);
    replayMark->setActive(mode_ == ReplayPlan::Mode::Watch);
    demoLine->setActive(mode_ == ReplayPlan::Mode::Demo);
    leaveOffer->setActive(false);
    eng::log::debug(std::string("replay: Stage") + std::to_string(run.stage) +
                    (mode_ == ReplayPlan::Mode::Demo ? " as the title's demo" : " watched") + ", " +
                    std::to_string(run.frames) + " frames");
}

void RunReplay::update() {
    if (!playing() || leaving_) return;
    ++frame_;
    const bool tapped = eng::input().viewer().pressed;
    if (mode_ == ReplayPlan::Mode::Demo) {
        const auto afterGoal = static_cast<uint64_t>(demoAfterGoalSeconds * 60);
        if (tapped || frame_ > runFrames_ + afterGoal) Leave();
        return;
    }
    // The result's buttons would start or leave an attempt that is not the person's.
    for (const auto& button : resultButtons)
        if (eng::GameObject* b = button.get(); b && b->activeSelf()) b->setActive(false);
    if (tapped) {
        if (offerLeft_ > 0) {
            Leave();
            return;
        }
        offerLeft_ = offerSeconds;
        showOffer(true);
    }
    if (offerLeft_ > 0) {
        offerLeft_ -= eng::time().unscaledDeltaTime;
        if (offerLeft_ <= 0) showOffer(false);
    }
}

void RunReplay::showOffer(bool on) {
    // Called on each frame after the run's end, so it acts only on a change.
    if (leaveOffer->activeSelf() != on) leaveOffer->setActive(on);
}

void RunReplay::Leave() {
    if (leaving_) return;
    // Set before anything else, so a further call, such as one through the registered op, does not
    // load the scene twice.
    leaving_ = true;
    eng::input().stopPlayback();
    eng::time().timeScale = 1;  // the run may have ended paused or in the goal's slow motion
    eng::world().loadScene(ReplayHome(mode_));
}

void RunReplay::onDestroy() {
    // The scene went away some other way: the person's pointer is the game's again.
    if (playing() && eng::World::current()) eng::input().stopPlayback();
}

ENG_REGISTER(RunReplay, t) {
    t.field("replayMark", &RunReplay::replayMark)
        .field("demoLine", &RunReplay::demoLine)
        .field("leaveOffer", &RunReplay::leaveOffer)
        .field("resultButtons", &RunReplay::resultButtons)
        .field("offerSeconds", &RunReplay::offerSeconds)
        .field("demoAfterGoalSeconds", &RunReplay::demoAfterGoalSeconds);
    t.op("Leave", &RunReplay::Leave);
}
