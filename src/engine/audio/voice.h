// One voice of the mixer: a clip being played, where it is in the clip and how loud and fast it
// plays. Internal to the mixer, which guards voices with its lock.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/audio/mixer.h"

namespace eng::audio {

enum class VoiceState {
    Free,  // available (it may still hold its last clip until the game thread lets it go)
    Playing,
    Stopping,  // stopped by the game, fading out; no longer counts as playing
};

struct Voice {
    // Gains move at most this much a frame: a change from silence to full takes 10 ms.
    static constexpr float kGainStep = 1.0f / 480.0f;
    static constexpr float kStopStep = 1.0f / 240.0f;  // a stop fades out within 5 ms
    // A new voice fades in over this many frames: short enough to keep a knock sharp, long
    // enough that a sound starting mid-wave does not click.
    static constexpr int kFadeInFrames = Mixer::kFadeInFrames;

    std::shared_ptr<const Clip> clip;  // none yet: waiting for a clip still being made
    size_t waitingFrames = 0;          // while waiting: the length the clip will have
    VoiceId id = 0;
    uint64_t order = 0;  // when it started; the oldest gives way first
    Group group = Group::Effects;
    VoiceState state = VoiceState::Free;
    float volume = 1;  // what the game asked for
    float gain = 1;    // what is heard now, easing toward `volume`
    float pitch = 1;
    float entry = 0;                  // the fade-in, 0..1
    float panLeft = 1, panRight = 1;  // equal-power gains of its place in the stereo field
    bool loop = false;
    double position = 0;  // in clip frames, between samples when the pitch is not 1

    bool sounding() const { return state != VoiceState::Free; }
    bool waiting() const { return !clip; }
    // -1 (left) .. 1 (right); 0 is the middle, heard as before in both ears.
    void setPan(float pan);
    // Adds `frames` stereo frames of this voice to `bus` (interleaved L R). A waiting voice adds
    // nothing and stays at its start; stopped, it ends at once.
    void mixInto(float* bus, int frames);
    // Moves on by `frames` without producing sound; a waiting voice moves on through the length
    // its clip will have, so that unheard it ends when it would have been heard ending.
    void skip(int64_t frames);
};

}  // namespace eng::audio
