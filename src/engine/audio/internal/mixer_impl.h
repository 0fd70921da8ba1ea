// The mixer's insides, shared by the mixing code (mixer.cpp) and the device code
// (mixer_device.cpp). Everything in Impl is guarded by `mutex`, except the device fields, which
// only the game thread touches.
#pragma once

// Engine-internal: only the engine's own sources may include this header.
#ifndef CHARGEBALL_ENGINE_INTERNAL
#error "an engine-internal header, included from outside the engine"
#endif

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/audio/dc_blocker.h"
#include "engine/audio/low_pass.h"
#include "engine/audio/mixer.h"
#include "engine/audio/music_room.h"
#include "engine/audio/voice.h"

namespace eng::audio {

// A group's volume: the level asked for, and the gain heard now, easing toward it.
struct GroupLevel {
    float dB = 0;
    float target = 1;
    float gain = 1;
};

// The music's low-pass and its glide, in octaves (log2 of the cutoff) so it moves evenly in pitch.
struct MusicLowPass {
    static constexpr int64_t kGlideFrames = kMixerRate / 20;  // 50 ms

    float targetHz = Mixer::kOpenLowPassHz;
    float fromOctave = 0, toOctave = 0, octave = 0;
    int64_t glideLeft = 0;
    LowPassCoefficients coefficients;
    LowPassState left, right;

    MusicLowPass();
    void glideTo(float hz);
    void jumpTo(float hz);
    void moveOn(int64_t frames);  // the glide goes on by `frames`
};

struct Mixer::Impl {
    static constexpr int kBlockFrames = 64;  // the filter and the gains are updated this often

    // Beyond the voices that may play at once, a few slots where voices given up to a newer
    // sound finish their fade-out instead of being cut off.
    static constexpr int kFadingSlots = 8;

    mutable std::mutex mutex;
    std::array<Voice, kVoiceCount + kFadingSlots> voices;
    std::array<GroupLevel, 2> groups;
    MusicLowPass lowPass;
    bool finished = true;  // the room and the DC blocker (Output::Finished)
    MusicRoom room;
    std::array<DcBlocker, 2> dcBlockers;  // left, right
    std::array<float, 2> heard{1, 1};     // by group: 0 for the group a solo silences
    VoiceId lastId = 0;
    uint64_t startCount = 0;
    double advanceCarry = 0;  // the part of a frame advance() could not play yet
    float playbackRate = 1;   // every voice's pitch times this, as heard (setPlaybackRate)

    uint32_t device = 0;            // the SDL device id (in a browser 1 for the page's); 0: none
    std::vector<float> handedOver;  // a browser's: the block being mixed for the page

    Voice* find(VoiceId id);
    const Voice* find(VoiceId id) const;
    bool groupSounding(Group group) const;
    int sounding(Group group) const;
    Voice* pickVoice();
    // Lets go of the clips of finished voices; the caller drops them outside the lock, so the
    // device thread never waits for memory to be freed.
    void collectFinished(std::vector<std::shared_ptr<const Clip>>& out);
    void render(float* out, int frames);  // takes the lock
    void renderBlock(float* out, int frames);
    void mixVoiceAtRate(Voice& v, float* bus, int frames);

    // The SDL audio callback (its signature is SDL's, without naming SDL here).
    static void feedDevice(void* self, uint8_t* stream, int bytes);
};

}  // namespace eng::audio
