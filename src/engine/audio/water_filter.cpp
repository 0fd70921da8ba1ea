/*
 * Runs each channel through two low-pass sections in series and blends the result with the dry
 * sound; setCutoff picks a target that process approaches one frame at a time.
 */
#include "engine/audio/water_filter.h"

#include <algorithm>
#include <cmath>

namespace eng::audio {

void WaterFilter::setCutoff(float hz, float openHz) {
    // Negated so that a NaN cutoff opens the filter too. The sections keep their last cutoff for
    // the fade-out.
    if (!(hz < openHz)) {
        target_ = 0;
        return;
    }
    sections_[0] = LowPassCoefficients::forCutoff(hz, 1.8478f);
    sections_[1] = LowPassCoefficients::forCutoff(hz, 0.7654f);
    target_ = 1;
}

float WaterFilter::filter(int channel, float in) {
    auto& s = state_[static_cast<size_t>(channel)];
    return s[1].process(s[0].process(in, sections_[0]), sections_[1]);
}

void WaterFilter::process(float& left, float& right) {
    if (wet_ == 0 && target_ == 0) return;
    constexpr float kStep = 1.0f / kFadeFrames;
    // Clamping lands wet_ exactly on 0 or 1, which the comparisons with 0 rely on.
    wet_ = target_ > wet_ ? std::min(target_, wet_ + kStep) : std::max(target_, wet_ - kStep);
    static const float dip = std::pow(10.0f, kDipDb / 20.0f);
    const float l = filter(0, left) * dip, r = filter(1, right) * dip;
    left += (l - left) * wet_;
    right += (r - right) * wet_;
    // Out of the water: the filter starts afresh the next time, from silence.
    if (wet_ == 0) state_ = {};
}

}  // namespace eng::audio
