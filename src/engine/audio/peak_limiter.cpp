// The limiter's gain: each frame asks for the gain that keeps its peak under the ceiling; the
// smallest asked for over the last kHold frames is held, eased back up, and averaged over
// kLookAhead frames, so that by the time a loud frame comes out of the delay the gain is already
// down to what it asked for (every value averaged then holds it).
#include "engine/audio/peak_limiter.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/clip.h"

namespace eng::audio {

PeakLimiter::PeakLimiter()
    : ceiling_(std::pow(10.0f, kCeilingDb / 20.0f)),
      releaseStep_(1.0f - std::exp(-1.0f / (0.1f * kMixerRate))) {
    wanted_.fill(1);
    smoothing_.fill(1);
}

void PeakLimiter::process(float& left, float& right) {
    const float peak = std::max(readers_[0].push(left), readers_[1].push(right));
    const float wanted = peak > ceiling_ ? ceiling_ / peak : 1.0f;
    cutting_ += (wanted < 1 ? 1 : 0) - (wanted_[wantedAt_] < 1 ? 1 : 0);
    wanted_[wantedAt_] = wanted;
    wantedAt_ = (wantedAt_ + 1) % kHold;
    // Nearly always nothing is over the ceiling: no frame to look through.
    const float held = cutting_ ? *std::min_element(wanted_.begin(), wanted_.end()) : 1.0f;
    envelope_ = held < envelope_ ? held : envelope_ + (held - envelope_) * releaseStep_;
    smoothingSum_ += double(envelope_) - smoothing_[smoothingAt_];
    smoothing_[smoothingAt_] = envelope_;
    smoothingAt_ = (smoothingAt_ + 1) % kLookAhead;
    // Summed over and over, the running total drifts: take it afresh once a round.
    if (smoothingAt_ == 0) {
        smoothingSum_ = 0;
        for (float e : smoothing_) smoothingSum_ += e;
    }
    gain_ = std::min(1.0f, static_cast<float>(smoothingSum_ / kLookAhead));

    const float inL = left, inR = right;
    left = delayed_[2 * delayAt_] * gain_;
    right = delayed_[2 * delayAt_ + 1] * gain_;
    delayed_[2 * delayAt_] = std::isfinite(inL) ? inL : 0.0f;
    delayed_[2 * delayAt_ + 1] = std::isfinite(inR) ? inR : 0.0f;
    delayAt_ = (delayAt_ + 1) % kLatency;
    // Whatever the reading missed, the output never passes full scale.
    left = std::clamp(left, -1.0f, 1.0f);
    right = std::clamp(right, -1.0f, 1.0f);
}

}  // namespace eng::audio
