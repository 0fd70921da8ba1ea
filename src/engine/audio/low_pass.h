// A two-pole low-pass filter (the trapezoidal state-variable form, Butterworth response). It is
// the one filter of the sound code: it muffles the music under water and shapes synthesised
// sounds. This form stays stable and quiet while its cutoff moves, so a glide does not click.
#pragma once

#include <algorithm>
#include <cmath>

#include "engine/audio/clip.h"

namespace eng::audio {

struct LowPassCoefficients {
    float a1 = 1, a2 = 0, a3 = 0;

    static LowPassCoefficients forCutoff(float hz) {
        // Just below half the rate the tangent runs off to infinity.
        float limited = std::clamp(hz, 10.0f, 0.49f * kMixerRate);
        float g = std::tan(3.14159265358979f * limited / kMixerRate);
        constexpr float k = 1.41421356f;  // 1/Q with Q = 1/sqrt(2): flat pass band, no peak
        LowPassCoefficients c;
        c.a1 = 1.0f / (1.0f + g * (g + k));
        c.a2 = g * c.a1;
        c.a3 = g * c.a2;
        return c;
    }
};

// The memory of one channel of the filter.
struct LowPassState {
    float ic1 = 0, ic2 = 0;

    float process(float in, const LowPassCoefficients& c) {
        float v3 = in - ic2;
        float v1 = c.a1 * ic1 + c.a2 * v3;
        float v2 = ic2 + c.a2 * ic1 + c.a3 * v3;
        ic1 = 2 * v1 - ic1;
        ic2 = 2 * v2 - ic2;
        return v2;
    }
};

}  // namespace eng::audio
