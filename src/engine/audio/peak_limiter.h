// The last stage of the game's output: a look-ahead limiter that keeps the wave, read between
// its samples as well (true_peak.h), under a ceiling a little below full scale, so that a pile-up
// of loud sounds comes out a touch quieter instead of clipping in a phone's converter. It looks
// a little over a millisecond ahead: the level comes down smoothly before the loud moment is
// heard, and goes back up over a tenth of a second, both ears together so the picture does not
// lean. Under the ceiling the sound passes unchanged, only that much later.
#pragma once

#include <array>

#include "engine/audio/true_peak.h"

namespace eng::audio {

class PeakLimiter {
  public:
    static constexpr float kCeilingDb = -1.3f;  // a margin under -1 dBTP for other meters' reading
    static constexpr int kLookAhead = 64;       // frames over which the level comes down
    // How much later the sound comes out: the look-ahead and what the peak reader waits for.
    static constexpr int kLatency = kLookAhead + TruePeakReader::kDelay;

    PeakLimiter();
    // Takes one stereo frame in place; gives back the frame from kLatency frames before.
    void process(float& left, float& right);
    float ceiling() const { return ceiling_; }
    float gain() const { return gain_; }  // the gain on the frame last given back (1: none)

  private:
    static constexpr int kHold = kLookAhead + 2;  // frames a loud moment's gain is held for

    float ceiling_;
    float releaseStep_;
    std::array<TruePeakReader, 2> readers_;
    std::array<float, 2 * kLatency> delayed_{};  // interleaved
    int delayAt_ = 0;
    std::array<float, kHold> wanted_{};  // the gains the newest frames ask for
    int wantedAt_ = 0;
    int cutting_ = 0;  // how many of them ask for less than 1
    float envelope_ = 1;
    std::array<float, kLookAhead> smoothing_{};  // the newest envelope values, averaged
    int smoothingAt_ = 0;
    double smoothingSum_ = kLookAhead;
    float gain_ = 1;
};

}  // namespace eng::audio
