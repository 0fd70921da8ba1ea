// Sound for the game's audio sources: the mixer with its device (or silent, headless), clips
// loaded from the content folder, and the content mixers' group volumes applied to the music and
// effects groups whenever the game changes them.
//
// Effects (".sfx", ".wav") are small: they are made when first played and kept. Tunes (".music")
// are slow to make: a tune is read at once (so its mistakes are reported at once and its length
// is known), then made away from the frame (see ClipMaker). A source that plays a tune still being
// made gets a voice at once that counts as playing and takes stop, volume and pitch; the tune is
// heard from its start as soon as it is made, and a voice stopped before then never sounds.
// Without a device that voice runs on through the tune's length meanwhile, so what the game sees
// (isPlaying) never depends on how fast the tune was made. A tune that no source of the open
// scenes names any more is let go when the open scenes change.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/audio/clip_maker.h"
#include "engine/audio/mixer.h"
#include "engine/scene/world.h"

namespace eng {

class SoundSystem : public WorldSystem, public AudioBackend {
  public:
    // `openDevice` false: no sound device at all (headless); sounds still start and end on time.
    // With a device, tunes are made by a worker thread; without one (or where there are no
    // threads) in slices over the frames: a process with no thread of its own (headless, the
    // tests) stays single-threaded, which keeps its shared pointers cheap and its runs alike.
    explicit SoundSystem(bool openDevice);
    SoundSystem(bool openDevice, audio::ClipMaker::Mode tunes);
    ~SoundSystem() override;

    audio::Mixer& mixer() { return mixer_; }
    audio::ClipMaker& clipMaker() { return maker_; }

    // AudioBackend
    uint32_t play(const std::string& clipPath, AudioGroup group, float volume, float pitch,
                  bool loop) override;
    void stop(uint32_t voice) override;
    bool isPlaying(uint32_t voice) const override;
    void setVolume(uint32_t voice, float volume) override;
    void setPitch(uint32_t voice, float pitch) override;
    void setMusicLowPass(float cutoffHz) override;
    void setPan(uint32_t voice, float pan) override;

    // Without a device: from now on each frame's time of sound is mixed and handed to
    // `listener` (interleaved stereo at the mixer rate, with how many effects sounded as the
    // frame's sound began) instead of passing unheard, so a test hears the game's real output.
    using Listener = std::function<void(const float* stereo, int frames, int effectsSounding)>;
    void listen(Listener listener);

    // WorldSystem: tunes made since the last frame start on their voices; without a device,
    // time moves the voices along; tunes the open scenes no longer name are let go.
    void endOfFrame(World& world) override;

    // Waits until every tune asked for is made and gives it to its voices (benchmarks, tests).
    void finishTunes();
    // How many tunes asked for are still being made.
    size_t tunesBeingMade() const;
    // The tunes kept now (made or being made), by content path.
    std::vector<std::string> keptTunes() const;

  private:
    void feedBetweenLongWork();
    struct Tune {
        std::shared_ptr<const audio::Clip> clip;     // once made
        std::shared_ptr<audio::ClipMaker::Job> job;  // while being made
        std::vector<audio::VoiceId> waiting;         // voices held for it
    };
    std::shared_ptr<const audio::Clip> clip(const std::string& path);
    // nullptr for a tune that cannot be read (reported once).
    Tune* tune(const std::string& path);
    void startWaitingVoices();
    void releaseUnusedTunes(World& world);

    audio::Mixer mixer_;
    audio::ClipMaker maker_;
    std::map<std::string, std::shared_ptr<const audio::Clip>> clips_;
    std::map<std::string, Tune> tunes_;
    std::set<std::string> brokenTunes_;  // reported once
    uint64_t sceneLoadsSeen_ = 0;        // the world's scene loads when tunes were last let go
    Listener listener_;
    double listenCarry_ = 0;  // the part of a frame of sound not yet mixed for the listener
    std::vector<float> heard_;
};

}  // namespace eng
