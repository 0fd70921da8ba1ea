// Audio sources through the game's mixer: the "SE" and "BGM" volumes set by the game reach the
// mixer's groups, and a played sound is heard at that level and ends on time.
#include "engine/audio/sound_system.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/audio/mixer_controls.h"
#include "engine/base/log.h"
#include "support/test_support.h"

namespace {

// With no attack or release the level is flat from start to end, so any stretch of the tone peaks
// near 0.5.
const char* kTone = "wave sine\nfreq 1000\nvolume 0.5\nattack 0\nrelease 0\nlength 0.5\n";

// Members are destroyed in reverse order, so the world goes before the temporary folder its
// content came from. The world owns the source, and the pointer is valid only while the scene
// lives.
struct SoundScene {
    testing_support::TempDir dir;
    eng::World world;
    // False means no audio device: nothing plays by itself, and peak() pulls the sound out of the
    // mixer.
    std::shared_ptr<eng::SoundSystem> sound = std::make_shared<eng::SoundSystem>(false);
    eng::AudioSource* source = nullptr;
    SoundScene() {
        // The game's mixer is shared by all tests, so it is reset here and again in the destructor
        // to keep one test's volumes out of the next.
        testing_support::mainMixer().reset();
        world.setContent(testing_support::makeContent(
            dir, {{"catalog.yaml", "scenes: {}\n"}, {"sound/tone.sfx", kTone}}));
        world.addSystem(sound);
        source = &world.createObject("SE_TONE").addComponent<eng::AudioSource>();
        source->clip.path = "sound/tone.sfx";
    }
    ~SoundScene() { testing_support::mainMixer().reset(); }
    // Each call renders the next stretch of sound, two floats per frame, so calling it twice
    // measures two successive stretches.
    float peak(int frames) {
        std::vector<float> buf(static_cast<size_t>(frames) * 2);
        sound->mixer().render(buf.data(), frames);
        float p = 0;
        for (float v : buf) p = std::max(p, std::fabs(v));
        return p;
    }
};

TEST(EngineSound, TheEffectsVolumeOfTheGameSetsTheLevelHeard) {
    SoundScene s;
    s.source->Play();
    float full = s.peak(4800);
    EXPECT_NEAR(full, 0.5f, 0.02f);
    // Starting afresh leaves room for both measurements below: together they take 0.2 s of the 0.5
    // s tone.
    s.source->Stop();
    testing_support::mainMixer().setFloat("SE", -13.936f);  // volume level 1
    s.source->Play();
    s.peak(4800);  // let the group's level settle
    // -13.936 dB is 10^(-13.936 / 20) = 0.201. Dividing by the full level cancels the tone's own
    // volume.
    EXPECT_NEAR(s.peak(4800) / full, 0.201f, 0.005f);
}

TEST(EngineSound, ASoundEndsOnTimeWithoutADevice) {
    SoundScene s;
    s.source->Play();
    EXPECT_TRUE(s.source->isPlaying());
    // At 60 frames a second the 0.5 s tone lasts 30 frames: 29 fall just short of its end and 32
    // are past it. Nothing renders here, so the world's time alone must end the sound.
    testing_support::runFrames(s.world, 29);
    EXPECT_TRUE(s.source->isPlaying());
    testing_support::runFrames(s.world, 3);
    EXPECT_FALSE(s.source->isPlaying());
    EXPECT_EQ(s.source->playCount(), 1);
}

TEST(EngineSound, AMissingClipIsReportedOnceAndPlaysNothing) {
    SoundScene s;
    s.source->clip.path = "sound/nothing.sfx";
    eng::log::Capture cap;
    s.source->Play();
    s.source->Play();
    EXPECT_FALSE(s.source->isPlaying());
    // Both plays fail, but the second must not repeat the message.
    EXPECT_EQ(cap.count("nothing.sfx"), 1u);
}

}  // namespace

#include <SDL.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

// What the sound card would have played, through SDL's disk driver: the tone at volume level 1
// of the effects group comes out at 0.201 of its level.
TEST(EngineSound, TheDiskDriverHearsTheEffectsGroupAtItsLevel) {
    NEEDS_PROCESSES_AND_THREADS();
    if (SDL_WasInit(SDL_INIT_AUDIO)) GTEST_SKIP() << "SDL audio is already running";
    testing_support::TempDir dir;
    std::string file = dir.file("out.raw");
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "0", 1);
    {
        testing_support::mainMixer().reset();
        eng::World world;
        world.setContent(testing_support::makeContent(
            dir, {{"catalog.yaml", "scenes: {}\n"}, {"sound/tone.sfx", kTone}}));
        auto sound = std::make_shared<eng::SoundSystem>(true);
        ASSERT_TRUE(sound->mixer().hasDevice());
        world.addSystem(sound);
        testing_support::mainMixer().setFloat("SE", -13.936f);
        auto& src = world.createObject("SE_TONE").addComponent<eng::AudioSource>();
        src.clip.path = "sound/tone.sfx";
        src.Play();
        // The device's thread plays it out, however long a starved machine takes; the bound
        // only guards a hang.
        const auto hang = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (src.isPlaying() && std::chrono::steady_clock::now() < hang)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_FALSE(src.isPlaying());
    }
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
    unsetenv("SDL_DISKAUDIODELAY");
    testing_support::mainMixer().reset();
    std::ifstream in(file, std::ios::binary);
    std::vector<float> out(std::filesystem::file_size(file) / sizeof(float));
    in.read(reinterpret_cast<char*>(out.data()),
            static_cast<std::streamsize>(out.size() * sizeof(float)));
    float peak = 0;
    for (float v : out) peak = std::max(peak, std::fabs(v));
    EXPECT_NEAR(peak, 0.5f * 0.201f, 0.005f);
}

}  // namespace
