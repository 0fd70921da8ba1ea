// The game's sound mixer: plays clips on a small pool of voices into two groups, the music and
// the sound effects, each with its own volume, and sends the mix to the sound device. The music
// group runs through a low-pass filter that the game closes to muffle the music under water.
// Without a sound device (a machine with none, the tests, headless runs) everything still works:
// advance() moves the voices on as if they had been heard.
//
// Every call is made from the game's (main) thread; the device pulls the mix on its own thread
// (in a browser the game hands it the mix from its frames instead: fillDevice).
#pragma once

#include <cstdint>
#include <memory>

#include "engine/audio/clip.h"

namespace eng::audio {

enum class Group { Music, Effects };  // both feed the master
using VoiceId = uint32_t;             // 0: no voice

class Mixer {
  public:
    static constexpr int kVoiceCount = 32;     // sounds that may play at once
    static constexpr int kFadeInFrames = 144;  // 3 ms
    static constexpr float kOpenLowPassHz = 22000;
    // The output is linear up to this level, then bends toward full scale (see render).
    static constexpr float kKnee = 0.8f;

    // What the master does to the sum: Finished (the game's) gives the music its room and takes
    // the DC offset off; Plain only sums the groups and clamps, so a check of the voices'
    // arithmetic (levels, pitch, fades) sees their samples unchanged.
    enum class Output { Finished, Plain };

    explicit Mixer(Output output = Output::Finished);
    ~Mixer();
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    // Opens the default sound device (48 kHz float stereo). On failure logs one warning ("sound:
    // no audio device (...); the game runs silent") and returns false; the mixer goes on without.
    bool openDevice();
    void closeDevice();
    bool hasDevice() const;
    // Holds the device still (the window is out of sight): what plays resumes where it was when
    // the device goes on again. Nothing to do without a device.
    void pauseDevice(bool paused);
    // Where the device does not pull the mix by itself (a browser's, as the web build has no
    // threads): mixes now, on this thread, what the device will play next, so that it always
    // holds a little sound ahead of what is heard. The game calls it every frame; SDL's device
    // and no device need nothing.
    void fillDevice();

    // Starts `clip` from its beginning, fading in over kFadeInFrames so that no sound clicks as
    // it starts. volume 0..1 (linear), pitch is the playback rate (clamped to 0.1..4, resampled;
    // 1 = as recorded). When all voices are busy the oldest sound that does not loop gives its
    // voice up, fading out as a stop does. Returns 0 (and plays nothing) without a clip, or when
    // every voice holds a loop.
    VoiceId play(std::shared_ptr<const Clip> clip, Group group, float volume = 1, float pitch = 1,
                 bool loop = false);
    // Takes a voice for a clip still being made, `frames` long once made (0: plays nothing, as
    // play does without a clip). The voice counts as playing and takes stop, volume and pitch
    // like any; it is silent until supply gives it its clip. Without a device it moves on through
    // those frames meanwhile, so unheard sounds end when they would have, however long the
    // making takes.
    VoiceId hold(size_t frames, Group group, float volume = 1, float pitch = 1, bool loop = false);
    // Gives a held voice its clip: with a device it is heard from the clip's start; without, it
    // goes on from where time has brought it. A voice stopped or ended meanwhile is left alone.
    void supply(VoiceId voice, std::shared_ptr<const Clip> clip);
    // Lets go of the clips of voices that have ended, so memory is freed on this thread and a
    // clip nothing else holds goes.
    void releaseFinished();
    // Ends the voice with a fade of a few milliseconds, so it does not click; it stops counting
    // as playing at once. Unknown or finished voices are ignored by this and the calls below.
    void stop(VoiceId voice);
    bool isPlaying(VoiceId voice) const;
    void setVolume(VoiceId voice, float volume);  // 0..1, eased over ~10 ms so changes do not click
    void setPitch(VoiceId voice, float pitch);    // clamped to 0.1..4
    void setLoop(VoiceId voice, bool loop);       // off: the current pass plays to its end
    // Where the voice is heard: -1 left .. 1 right, 0 (the default) the middle. Equal power, so
    // a sound moved aside keeps its loudness; the two ears summed to mono never cancel.
    void setPan(VoiceId voice, float pan);
    // Voices of the group that sound now (playing or fading out).
    int soundingVoices(Group group) const;

    // Group volume in decibels; the settings use -60..0, at or below -80 is silence, at most +12.
    // Default 0.
    void setGroupVolumeDb(Group group, float dB);
    float groupVolumeDb(Group group) const;
    // Everything heard plays this much slower (and lower), from the next mixed block on: the
    // sound of a game slowed as a whole (Time::gameSpeed). kMinPlaybackRate..1, default 1.
    // Sounds heard by no device (advance) keep time with the game's frames, not the clock,
    // so they end at the same frame at any rate.
    static constexpr float kMinPlaybackRate = 0.25f;
    void setPlaybackRate(float rate);
    float playbackRate() const;
    // Only `group` is heard from now on, whatever the volumes say: to measure one group's share
    // of the mix in the game's real output.
    void solo(Group group);

    // Cutoff of the music's low-pass in Hz (20..22000; 22000, the default, leaves it open). A
    // change glides over about 50 ms, evenly in pitch, so the music does not click.
    void setMusicLowPass(float cutoffHz);
    float musicLowPass() const;  // the cutoff last asked for

    // Writes `frames` stereo frames (interleaved L R, clamped to -1..1 with a soft knee) to
    // `out`. The device calls it; tests call it directly, without a device.
    void render(float* out, int frames);

    // Without a device: lets `seconds` of sound go by unheard, so sounds end (isPlaying turns
    // false) when they would have. With a device, which keeps time by itself: does nothing.
    void advance(double seconds);

  private:
    VoiceId start(std::shared_ptr<const Clip> clip, size_t frames, Group group, float volume,
                  float pitch, bool loop);
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace eng::audio
