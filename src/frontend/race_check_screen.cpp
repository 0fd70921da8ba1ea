/*
 * Decodes a shared run, replays it in slices to check it, and passes an accepted run to the race
 * through RacePlan. A failure at any stage goes through refuse, after which update only waits for
 * a press to return to the title.
 */
#include "frontend/race_check_screen.h"

#include <cmath>

#include "core/race_plan.h"
#include "core/run_share.h"
#include "core/scene_names.h"
#include "engine/base/log.h"
#include "engine/scene/registry.h"
#include "engine/scene/world.h"

void RaceCheckScreen::start() {
    tapLine->setActive(false);
    RacePlan* plan = RacePlan::Find();
    if (!plan) return refuse("no run was given to check");
    std::string why;
    std::optional<RunFile> run = run_share::Decode(plan->receivedText, why);
    // Cleared whether or not the decoding worked, so the same text is not checked again on a later
    // visit.
    plan->receivedText.clear();
    if (!run) {
        eng::log::info("race: the shared run is refused: " + why);
        return refuse(why);
    }
    eng::log::info("race: checking the run of Stage" + std::to_string(run->stage) + " (" +
                   ClockText(run->time) + ")");
    check_ = std::make_unique<RunCheck>(eng::world().sharedContent(), std::move(*run));
}

void RaceCheckScreen::update() {
    if (refused_) {
        // Once leaving_ is set, further presses do not load the title again.
        if (!leaving_ && eng::input().pressed()) {
            leaving_ = true;
            eng::world().loadScene(names::scene::Title);
        }
        return;
    }
    if (!check_ || leaving_) return;
    // At least one frame is replayed each time. Without the lower bound, zero would make no
    // progress and a negative number would turn into a huge unsigned one.
    if (!check_->Step(static_cast<uint64_t>(std::max(framesPerFrame, 1)))) {
        detail->text = std::to_string(static_cast<int>(check_->progress() * 100)) + "%";
        return;
    }
    if (!check_->accepted()) return refuse(std::string(check_->refusal()));
    RacePlan* plan = RacePlan::Find();
    if (!plan) return refuse("no save-data keeper to carry the run into the race");
    // The run and its checkpoint frames are stored in the plan before check_, which holds them, is
    // released.
    plan->ghost = check_->run();
    plan->ghostCheckpoints = check_->replayed().checkpointFrames;
    check_.reset();
    leaving_ = true;
    StartRace();
}

// The reason is taken by value, since the check it may have come from is destroyed here.
void RaceCheckScreen::refuse(std::string why) {
    refused_ = true;
    check_.reset();
    status->setKey("race.refused");
    detail->key.clear();
    detail->text = std::move(why);
    tapLine->setActive(true);
}

ENG_REGISTER(RaceCheckScreen, t) {
    t.field("status", &RaceCheckScreen::status)
        .field("detail", &RaceCheckScreen::detail)
        .field("tapLine", &RaceCheckScreen::tapLine)
        .field("framesPerFrame", &RaceCheckScreen::framesPerFrame);
}
