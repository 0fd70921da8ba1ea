// Sound for the game's audio sources: the mixer with its device (or silent, headless), clips
// loaded from the content folder once, and the content mixers' group volumes applied to the
// music and effects groups whenever the game changes them.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/audio/mixer.h"
#include "engine/scene/world.h"

namespace eng {

class SoundSystem : public WorldSystem, public AudioBackend {
  public:
    // `openDevice` false: no sound device at all (headless); sounds still start and end on time.
    explicit SoundSystem(bool openDevice);
    ~SoundSystem() override;

    audio::Mixer& mixer() { return mixer_; }

    // AudioBackend
    uint32_t play(const std::string& clipPath, AudioGroup group, float volume, float pitch,
                  bool loop) override;
    void stop(uint32_t voice) override;
    bool isPlaying(uint32_t voice) const override;
    void setVolume(uint32_t voice, float volume) override;
    void setPitch(uint32_t voice, float pitch) override;
    void setMusicLowPass(float cutoffHz) override;

    // WorldSystem: without a device, time moves the voices along.
    void endOfFrame(World& world) override;

  private:
    std::shared_ptr<const audio::Clip> clip(const std::string& path);
    audio::Mixer mixer_;
    std::map<std::string, std::shared_ptr<const audio::Clip>> clips_;
    World* world_ = nullptr;
};

}  // namespace eng
