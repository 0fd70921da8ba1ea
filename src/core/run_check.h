// Checking a run someone else sent before it is raced: its stage is played again from the run's
// own input, in a world of its own that nobody sees or hears, against this build's stage, with
// an empty save of its own, so that nothing of it reaches the player's records or files. The run
// is taken only when it was made on this stage's content and its replay reaches the goal with the
// time, coins and score it claims; the replay also gives the ball's places for its ghost and the
// frames it reached each checkpoint in, for the splits.
//
// The check runs a slice of frames at a time (Step), so that a browser, where the game's code
// runs on the page's only thread, can spread it over its frames behind a "checking" screen.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/run_file.h"

namespace eng {
class ContentLibrary;
class World;
class Random;
}  // namespace eng

// What a run's replay gave.
struct Replayed {
    bool reachedGoal = false;
    float time = 0;
    int coins = 0, score = 0, rank = 0;
    std::vector<eng::Vec2> positions;   // the ball, one a frame from the frame play opened
    std::vector<int> checkpointFrames;  // play frames at which each checkpoint was reached
};

// Why a run's claim is not what its replay gave ("does not reach the goal", "claims 0:41,
// replays to 0:47", ...); nullopt when the claim holds.
std::optional<std::string> ClaimRefusal(const RunFile& claim, const Replayed& replayed);

// "0:41" (whole seconds, as the records show a time), or "0:41.27" where `exact` asks.
std::string ClockText(float seconds, bool exact = false);

class RunCheck {
  public:
    // Frames the replay may run past the run's own before it is judged not to reach the goal.
    static constexpr uint64_t kSlackFrames = 120;

    RunCheck(std::shared_ptr<eng::ContentLibrary> content, RunFile claim);
    ~RunCheck();
    RunCheck(const RunCheck&) = delete;
    RunCheck& operator=(const RunCheck&) = delete;

    // Plays up to `frames` more frames of the replay (the world that was current stays current
    // for everything else); true once the check is over.
    bool Step(uint64_t frames);
    // Plays it to the end at once.
    void Finish();
    bool done() const { return done_; }
    bool accepted() const { return done_ && refusal_.empty(); }
    // Why it was refused ("made for another version of Stage2", ...); empty when accepted.
    const std::string& refusal() const { return refusal_; }
    // How far the replay is, 0 to 1.
    float progress() const;
    // The run as checked, with the ball's places from its replay: the ghost to race.
    const RunFile& run() const { return claim_; }
    const Replayed& replayed() const { return replayed_; }

  private:
    void finishWith(std::string refusal);
    void watchFrame();

    RunFile claim_;
    Replayed replayed_;
    std::unique_ptr<eng::World> world_;
    std::unique_ptr<eng::Random> random_;  // the check's own random numbers
    uint64_t frame_ = 0;
    eng::Vec2 lastCheckPoint_{};
    bool done_ = false;
    std::string refusal_;
};
