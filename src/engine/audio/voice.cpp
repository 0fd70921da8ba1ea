// Playing a voice: linear interpolation between neighbouring samples lets any pitch play
// without a resampling pass; a mono clip is heard in both ears, placed by its pan.
#include "engine/audio/voice.h"

#include <algorithm>
#include <cmath>

namespace eng::audio {
namespace {

float approach(float value, float target, float step) {
    if (value < target) return std::min(value + step, target);
    return std::max(value - step, target);
}

}  // namespace

void Voice::setPan(float pan) {
    // Equal power, scaled so that the middle keeps a gain of 1 in each ear: a sound moved to one
    // side is as loud as in the middle, and the two ears summed never cancel.
    const float p = std::clamp(std::isfinite(pan) ? pan : 0.0f, -1.0f, 1.0f);
    const float angle = (p + 1) * 0.78539816f;  // 0 .. pi/2
    panLeft = 1.41421356f * std::cos(angle);
    panRight = 1.41421356f * std::sin(angle);
}

void Voice::mixInto(float* bus, int frames) {
    if (waiting()) {
        if (state == VoiceState::Stopping) state = VoiceState::Free;
        return;
    }
    const float* s = clip->samples().data();
    const size_t length = clip->frames();
    const size_t channels = static_cast<size_t>(clip->channels());
    const size_t right = channels - 1;
    for (int i = 0; i < frames; ++i) {
        if (state == VoiceState::Stopping) {
            gain -= kStopStep;
            if (gain <= 0) {
                gain = 0;
                state = VoiceState::Free;
                return;
            }
        } else {
            gain = approach(gain, volume, kGainStep);
            if (entry < 1) entry = std::min(1.0f, entry + 1.0f / kFadeInFrames);
        }
        const float heard = gain * entry;
        const size_t i0 = static_cast<size_t>(position);
        const float frac = static_cast<float>(position - static_cast<double>(i0));
        size_t i1 = i0 + 1;
        // Past the last sample a one-shot runs into silence and a loop into its start.
        const bool past = i1 >= length;
        if (past) i1 = 0;
        const float l0 = s[i0 * channels], r0 = s[i0 * channels + right];
        const float l1 = past && !loop ? 0 : s[i1 * channels];
        const float r1 = past && !loop ? 0 : s[i1 * channels + right];
        bus[2 * i] += (l0 + (l1 - l0) * frac) * heard * panLeft;
        bus[2 * i + 1] += (r0 + (r1 - r0) * frac) * heard * panRight;
        position += pitch;
        if (position >= static_cast<double>(length)) {
            if (!loop) {
                state = VoiceState::Free;
                return;
            }
            position = std::fmod(position, static_cast<double>(length));
        }
    }
}

void Voice::skip(int64_t frames) {
    if (state == VoiceState::Stopping) {
        if (static_cast<double>(frames) >= gain / kStopStep) {
            state = VoiceState::Free;
            return;
        }
        gain -= static_cast<float>(frames) * kStopStep;
    } else {
        gain = volume;
    }
    entry = 1;
    const double length = static_cast<double>(clip ? clip->frames() : waitingFrames);
    position += static_cast<double>(pitch) * static_cast<double>(frames);
    if (position >= length) {
        if (!loop) {
            state = VoiceState::Free;
            return;
        }
        position = std::fmod(position, length);
    }
}

}  // namespace eng::audio
