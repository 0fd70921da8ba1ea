// A two-pole low-pass filter (the trapezoidal state-variable form, Butterworth response), with
// the high-pass output of the same form beside it. It is the one filter of the sound code: it
// muffles the mix under water and shapes synthesised sounds (a hi-hat's hiss, a snare's band). This
// form stays stable and quiet while its cutoff moves, so a glide does not click.
#pragma once

#include <algorithm>
#include <cmath>

#include "engine/audio/clip.h"

namespace eng::audio {

struct LowPassCoefficients {
    float a1 = 1, a2 = 0, a3 = 0;

    // `damping` is 1/Q: the default gives the flat two-pole response; two sections in a row
    // with 1.848 and 0.765 give a flat four-pole one.
    static LowPassCoefficients forCutoff(float hz, float damping = 1.41421356f) {
        // Just below half the rate the tangent runs off to infinity.
        float limited = std::clamp(hz, 10.0f, 0.49f * kMixerRate);
        float g = std::tan(3.14159265358979f * limited / kMixerRate);
        const float k = damping;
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
    // The same filter's high-pass output (what the low-pass and the band leave out): for the
    // coefficients of forCutoff(hz, damping) with the same `damping`.
    float processHigh(float in, const LowPassCoefficients& c, float damping = 1.41421356f) {
        float v3 = in - ic2;
        float v1 = c.a1 * ic1 + c.a2 * v3;
        float v2 = ic2 + c.a2 * ic1 + c.a3 * v3;
        ic1 = 2 * v1 - ic1;
        ic2 = 2 * v2 - ic2;
        return in - damping * v1 - v2;
    }
};

}  // namespace eng::audio
