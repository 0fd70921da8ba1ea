// Audio sources through the game's mixer: the "SE" and "BGM" volumes set by the game reach the
// mixer's groups, and a played sound is heard at that level and ends on time.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio_mixer.h"
#include "engine/audio_source.h"
#include "engine/log.h"
#include "engine/sound_system.h"
#include "support/test_support.h"

namespace {

// A steady half-second tone at amplitude 0.5. With no attack or release its peak does not depend
// on which stretch is rendered, and half a second is 30 frames of 1/60 s, which the timing test
// counts on.
const char* kTone = "wave sine\nfreq 1000\nvolume 0.5\nattack 0\nrelease 0\nlength 0.5\n";

// The mixer behind AudioMixer::main() is shared by the whole process, so it is reset on the way in
// and on the way out; otherwise a volume set by one test would change the level heard in the next.
struct SoundScene {
    testing_support::TempDir dir;
    eng::World world;
    std::shared_ptr<eng::SoundSystem> sound = std::make_shared<eng::SoundSystem>(false);
    eng::AudioSource* source = nullptr;
    SoundScene() {
        eng::AudioMixer::main().reset();
        world.setContent(testing_support::makeContent(
            dir, {{"catalog.yaml", "scenes: {}\n"}, {"sound/tone.sfx", kTone}}));
        world.addSystem(sound);
        source = &world.createObject("SE_TONE").addComponent<eng::AudioSource>();
        source->clip.path = "sound/tone.sfx";
    }
    ~SoundScene() { eng::AudioMixer::main().reset(); }
    // Pulls the samples itself, two floats (left and right) per frame, and returns the largest
    // absolute value. Successive calls hear successive stretches of the sound, so a call may be
    // made just to move on.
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
    s.source->Stop();
    // The value is in decibels: 10^(-13.936 / 20) is about 0.201, the ratio expected below.
    eng::AudioMixer::main().setFloat("SE", -13.936f);  // volume level 1
    s.source->Play();
    s.peak(4800);  // let the group's level settle
    EXPECT_NEAR(s.peak(4800) / full, 0.201f, 0.005f);
}

TEST(EngineSound, ASoundEndsOnTimeWithoutADevice) {
    SoundScene s;
    s.source->Play();
    EXPECT_TRUE(s.source->isPlaying());
    // 29 frames are 0.483 s, just short of the tone's end; the three more make 0.533 s, just past
    // it.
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
    EXPECT_EQ(cap.count("nothing.sfx"), 1u);
}

}  // namespace
