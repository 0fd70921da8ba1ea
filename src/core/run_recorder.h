// Records the attempt being played as a run: the pointer, keys and gamepad as the game saw them in
// every frame from the game scene's first (as input-script events, so the run replays exactly), and
// the ball's place in every frame from the moment play opened. At the goal the stage flow asks it
// to keep the run beside the save when the clear beats the stage's best.
#pragma once

#include <array>
#include <vector>

#include "core/run_file.h"
#include "core/scene_names.h"
#include "engine/scene/component.h"
#include "engine/scene/kept_ref.h"

class RunRecorder : public eng::Component {
  public:
    struct Clear {
        float time;
        int coins, score, rank;
    };

    void update() override;
    void lateUpdate() override;

    // At the goal, before the records change: whether the clear beats the kept run (see
    // BeatsBestRun). False too when a press was lost, so that the run would not replay (logged).
    bool BeatsKeptRun(int savedBestSeconds, float time);
    // After the records were saved: keeps the run as the stage's best when the saved best time
    // is this clear's and no faster run was kept meanwhile (by another game on the folder), so
    // that a kept run always holds its record. False when it was not kept or not written.
    bool KeepAsBest(Clear clear);

    // The run so far (frames up to and including this one).
    RunFile Run(Clear clear) const;

  private:
    std::vector<eng::PointerEvent> events_;
    std::vector<eng::Vec2> positions_;
    eng::KeptObject player_{
        names::object::Player};  // the ball, whose place is recorded every frame
    uint64_t frame_ = 0;         // frames recorded so far
    eng::Vec2 lastAt_{};         // where the pointer was last recorded
    bool wasDown_ = false;       // the recorded pointer is pressed
    bool lost_ = false;          // a press ended without a release: the run cannot be replayed
    // The actions of keys and gamepads as recorded: which are down, and the stick.
    std::array<bool, eng::kActionCount> actionDown_{};
    eng::Vec2 stick_{};
    void recordActions(uint64_t frame);
};
