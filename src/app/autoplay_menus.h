// The autoplay bot between stages: on the title, the story pages, the stage select and the
// result panel it taps what a player taps to go on playing, so that one run of the game from
// its title clears every stage in turn. On the stage select it picks the first stage that is
// still below rank S (stages 1 to 4 in order), then the extra stage once it is open and not yet
// cleared; when nothing is left to play, or a stage stays below S after a few tries, it stops
// tapping.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/base/math.h"
#include "engine/scene/world.h"

class GameManager;

namespace chargeball {

class MenuPilot {
  public:
    // What to do this frame, outside play: nothing, or a tap at a point on the screen (pixels,
    // y up) for this frame's press and the next frame's release.
    struct Tap {
        bool wanted = false;
        eng::Vec2 at;
        std::string what;  // for the log: "the stage select's Stage2", "the screen"
    };
    // Called once a frame while no stage is in play. `frame` counts the game's frames.
    Tap next(eng::World& world, uint64_t frame);

    // The stage the stage select should start, from the saved records: 0 when none is left.
    static int stageToPlay(GameManager& records);

    static constexpr int kFramesBetweenTaps = 90;  // a story page takes taps 1.4 s after one
    static constexpr int kTriesPerStage = 3;       // starts of one stage before the bot gives up

  private:
    std::optional<uint64_t> lastTapFrame_;  // none before the first tap
    bool saidDone_ = false;
    int starts_[5] = {};  // how often the bot started each stage from the stage select
};

}  // namespace chargeball
