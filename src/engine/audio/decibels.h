// The game's volume settings speak decibels (-60..0 dB); the mix multiplies linear gains.
#pragma once

#include <cmath>

namespace eng::audio {

// At or below this a group is silent rather than merely very quiet.
inline constexpr float kSilenceDb = -80.0f;

inline float decibelsToGain(float dB) {
    return dB <= kSilenceDb ? 0.0f : std::pow(10.0f, dB / 20.0f);
}

}  // namespace eng::audio
