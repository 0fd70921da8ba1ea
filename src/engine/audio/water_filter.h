// Under water: the whole mix, music and effects alike, goes dark and a little quieter, as sound
// does through water. A steep (four-pole) low-pass at the sea's cutoff, faded in over 0.15 s as
// the ball goes in and out again as it comes up, so neither moment clicks. Open, it passes the
// sound untouched and costs nothing.
#pragma once

#include <array>

#include "engine/audio/clip.h"
#include "engine/audio/low_pass.h"

namespace eng::audio {

class WaterFilter {
  public:
    static constexpr int kFadeFrames = kMixerRate * 15 / 100;  // 0.15 s
    static constexpr float kDipDb = -1.0f;                     // how much quieter under water

    // At or above `openHz` the filter opens (fading out); below, the mix fades under it.
    void setCutoff(float hz, float openHz);
    bool closed() const { return target_ > 0; }
    float wet() const { return wet_; }
    void process(float& left, float& right);

  private:
    float filter(int channel, float in);

    std::array<LowPassCoefficients, 2> sections_;
    std::array<std::array<LowPassState, 2>, 2> state_{};  // by channel, by section
    float wet_ = 0, target_ = 0;
};

}  // namespace eng::audio
