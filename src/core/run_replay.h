// Plays a kept run in the game scene when the stage select (watching the best run) or the title
// (its demo) asked for one: the pointer follows the run's recorded events from the scene's
// first frame, so the stage plays exactly as it went, and the stage flow saves nothing of it.
// A "replay" mark shows while a run is watched, the title's tap line over a demo. What the
// person at the screen taps never reaches the run: over a demo a tap goes back to the title at
// once; while watching, a first tap offers to leave and a second one leaves for the stage
// select, the run's result included: the offer shows only after a tap, and the result's own
// buttons, which belong to a played attempt, are hidden. A demo goes back by itself a while
// after its goal.
#pragma once

#include <optional>
#include <vector>

#include "core/replay_plan.h"
#include "engine/scene/component.h"

class RunReplay : public eng::Component {
  public:
    eng::ObjectRef replayMark;  // shown while a run is watched
    eng::ObjectRef demoLine;    // the title's tap line, shown over a demo
    eng::ObjectRef leaveOffer;  // "tap again to leave", shown after a tap while watching
    std::vector<eng::ObjectRef> resultButtons;  // the result's buttons, hidden while watching
    float offerSeconds = 3;                     // how long the offer waits for the second tap
    float demoAfterGoalSeconds = 6;  // a demo goes back to the title this long after its goal

    void start() override;
    void update() override;
    void onDestroy() override;

    bool playing() const { return mode_ != ReplayPlan::Mode::None; }
    ReplayPlan::Mode mode() const { return mode_; }
    // Ends the replay and goes back where it came from.
    void Leave();

  private:
    void showOffer(bool on);

    ReplayPlan::Mode mode_ = ReplayPlan::Mode::None;
    uint64_t runFrames_ = 0;
    uint64_t frame_ = 0;
    float offerLeft_ = 0;
    bool leaving_ = false;
};
