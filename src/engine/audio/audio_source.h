// Sound on scene objects: an audio source plays one clip (a sound effect or the music) through
// the music or effects group of the mixer; a low-pass filter beside the music's source sets the
// music's cutoff. Playback goes to whichever sound back end the application installed; with
// none (tests, or before a device opens) sources still keep their state.
#pragma once

#include <cstdint>
#include <string>

#include "engine/scene/component.h"
#include "engine/scene/registry.h"

namespace eng {

enum class AudioGroup { Effects, Music };

// What the sound back end offers to audio sources.
class AudioBackend {
  public:
    virtual ~AudioBackend() = default;
    // 0 when the clip cannot be played.
    virtual uint32_t play(const std::string& clipPath, AudioGroup group, float volume, float pitch,
                          bool loop) = 0;
    virtual void stop(uint32_t voice) = 0;
    virtual bool isPlaying(uint32_t voice) const = 0;
    virtual void setVolume(uint32_t voice, float volume) = 0;
    virtual void setPitch(uint32_t voice, float pitch) = 0;
    virtual void setMusicLowPass(float cutoffHz) = 0;
    virtual void setPan(uint32_t voice, float pan) = 0;  // -1 left .. 1 right

    static AudioBackend* installed();
    static void install(AudioBackend* backend);
};

class AudioSource : public Component {
  public:
    AssetPath clip;
    float volume = 1;
    float pitch = 1;
    bool loop = false;
    bool playOnAwake = false;
    AudioGroup output = AudioGroup::Effects;
    // Where the sound is heard: the object of this name, when set, places it left or right by
    // where that object is on screen as it starts (the ball for its own sounds). `panWidth` is
    // how far to the side a sound at the screen's edge goes (0 middle .. 1 one ear): gentle, so
    // the game's sounds spread a little without pulling the ear away from the middle.
    std::string panWith;
    float panWidth = 0.35f;

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    // Starts the clip from the beginning (stopping the previous play of this source).
    void Play();
    void Stop();
    bool isPlaying() const;
    void setVolume(float v);
    void setPitch(float p);

    // How many times Play was called: lets tests see which sounds a scene played.
    int playCount() const { return playCount_; }

  private:
    float screenPan() const;

    uint32_t voice_ = 0;
    bool playing_ = false;  // without a back end: playing until stopped (looping) or next frame
    uint64_t playedFrame_ = 0;
    int playCount_ = 0;
};

// The music's low-pass filter; its cutoff applies to the whole music group.
class AudioLowPassFilter : public Component {
  public:
    float cutoffFrequency = 22000;

    void onEnable() override { apply(); }
    void setCutoff(float hz) {
        cutoffFrequency = hz;
        apply();
    }

  private:
    void apply();
};

}  // namespace eng
