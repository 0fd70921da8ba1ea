// Sound on scene objects: an audio source plays one clip (a sound effect or the music) through
// the music or effects group of the mixer; a low-pass filter beside the music's source sets the
// music's cutoff. Playback goes to whichever sound back end the application installed; with
// none (tests, or before a device opens) sources still keep their state.
#pragma once

#include <cstdint>
#include <string>

#include "engine/base/math.h"
#include "engine/scene/component.h"
#include "engine/scene/registry.h"
#include "engine/scene/viewpoint.h"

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
    // Off: a looping voice plays its current pass to the end and stops there.
    virtual void setLoop(uint32_t /*voice*/, bool /*loop*/) {}
    // The sea over the whole mix, music and effects: below 22000 Hz the mix goes under a steep
    // low-pass at that cutoff; 22000 opens it.
    virtual void setWaterLowPass(float /*cutoffHz*/) {}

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
    // where that object is against the camera (the ball for its own sounds), for as long as it
    // sounds; PlayFrom places one play at the object it comes from instead. `panWidth` is how
    // far to the side a sound at the screen's edge goes (0 middle .. 1 one ear): 0.55 is clearly
    // aside (8.7 dB between the ears) and summed to mono loses under 1 dB. Sounds further
    // off are a little quieter. A source with neither (the interface's) stays in the middle.
    std::string panWith;
    float panWidth = 0.55f;

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    // Starts the clip from the beginning (stopping the previous play of this source).
    void Play();
    // Plays as Play does, heard from where `place` is now (a coin taken, a block broken), when
    // the source is one that pans (panWith is set).
    void PlayFrom(const GameObject& place);
    void Stop();
    // A looping sound plays its current pass to its end and stops there, so a beep is never cut
    // off half-way; a one-shot plays on to its end. It no longer counts as this source's play.
    void StopAtPassEnd();
    bool isPlaying() const;
    void setVolume(float v);
    void setPitch(float p);

    // How many times Play was called: lets tests see which sounds a scene played.
    int playCount() const { return playCount_; }

    // Keeps a sound that follows its object (panWith) placed as the camera and the object move.
    void lateUpdate() override;

    // Where a sound is heard, for an object `offset` world units from the camera's centre that
    // sees `halfViewWidth` units to each side.
    struct Placement {
        float pan = 0;   // -1 left .. 1 right
        float gain = 1;  // the distance's share of the volume
    };
    static Placement placeFor(Vec2 offset, float halfViewWidth, float panWidth);

  private:
    bool placeAgainstCamera(Vec2 at, Placement& out) const;
    void applyPlacement(const Placement& p);

    uint32_t voice_ = 0;
    float distanceGain_ = 1;     // what the place takes off `volume`
    bool followsObject_ = true;  // false for a play placed once by PlayFrom
    Ref<Viewpoint> view_;        // the camera and the object a play is placed by
    ObjectRef followed_;
    bool playing_ = false;  // without a back end: playing until stopped (looping) or next frame
    uint64_t playedFrame_ = 0;
    int playCount_ = 0;
};

// The music's low-pass filter; its cutoff applies to the whole music group. With
// `underwaterCutoff` set it stands for the sea instead: any cutoff under the open 22000 Hz puts
// the whole mix, music and effects, under the water filter at that cutoff (steeper, a little
// quieter, faded in over 0.15 s), and the music's own filter stays open.
class AudioLowPassFilter : public Component {
  public:
    static constexpr float kOpenCutoff = 22000;
    float cutoffFrequency = kOpenCutoff;
    float underwaterCutoff = 0;  // Hz; 0: only the music's filter, at the cutoff asked for

    void onEnable() override { apply(); }
    void setCutoff(float hz) {
        cutoffFrequency = hz;
        apply();
    }

  private:
    void apply();
};

}  // namespace eng
