// Tunes are made away from the frame: a source that plays a tune still being made counts as
// playing at once, is heard when the tune is made, and takes a stop or a volume given before
// then. What the game sees does not depend on how fast a tune is made. Tunes the open scenes no
// longer name are let go.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/audio/sound_system.h"
#include "support/test_support.h"

namespace {

using Mode = eng::audio::ClipMaker::Mode;

// Half a second of a sine at volume 0.5, and sixteen seconds of one (several slices of the game
// thread's budget).
const char* kShortTune =
    "instrument tone\nwave sine\nattack 0\nrelease 0\nvolume 0.5\n"
    "pattern a\ntone A4 - - -\n";
const char* kLongTune =
    "tempo 30\nsteps 1\ninstrument tone\nwave sine\nattack 0\nrelease 0\nvolume 0.5\n"
    "pattern a\ntone A4 - - - - - - -\n";

struct TuneScene {
    testing_support::TempDir dir;
    eng::World world;
    std::shared_ptr<eng::SoundSystem> sound;
    eng::AudioSource* source = nullptr;
    explicit TuneScene(Mode mode, const char* clip = "sound/long.music", bool loop = true)
        : sound(std::make_shared<eng::SoundSystem>(false, mode)) {
        world.setContent(testing_support::makeContent(dir, {{"catalog.yaml", "scenes: {}\n"},
                                                            {"sound/short.music", kShortTune},
                                                            {"sound/long.music", kLongTune}}));
        world.addSystem(sound);
        world.createScene("Test");
        source = &world.createObject("BGM").addComponent<eng::AudioSource>();
        source->clip.path = clip;
        source->output = eng::AudioGroup::Music;
        source->loop = loop;
    }
    float peak(int frames = 800) {
        std::vector<float> buf(static_cast<size_t>(frames) * 2);
        sound->mixer().render(buf.data(), frames);
        float p = 0;
        for (float v : buf) p = std::max(p, std::fabs(v));
        return p;
    }
};

// However the tune is made, or if it is never made, the game sees the same: a single play of
// half a second plays for 30 frames, and then not.
TEST(EngineDeferredTune, WhatTheGameSeesIsTheSameHoweverTheTuneIsMade) {
    for (Mode mode : {Mode::AtOnce, Mode::Frames, Mode::Worker, Mode::Unheard}) {
        TuneScene s(mode, "sound/short.music", /*loop=*/false);
        s.source->Play();
        std::string seen;
        for (int frame = 0; frame < 34; ++frame) {
            seen += s.source->isPlaying() ? '1' : '0';
            s.world.frame();
        }
        EXPECT_EQ(seen, std::string(30, '1') + "0000") << static_cast<int>(mode);
    }
}

TEST(EngineDeferredTune, ATunePlayedBeforeItIsMadeIsHeardOnceMadeAtItsVolume) {
    TuneScene s(Mode::Frames);
    s.source->Play();
    s.source->setVolume(0.5f);
    EXPECT_TRUE(s.source->isPlaying());
    int silentFrames = 0;
    while (s.peak() == 0 && silentFrames < 600) {
        ++silentFrames;
        s.world.frame();
    }
    EXPECT_GT(silentFrames, 1) << "the tune takes a few frames to make";
    EXPECT_LT(silentFrames, 600) << "and is then heard";
    // At half its volume: the tune's room makes its peak the mixer's own, so the volume is
    // seen against the same tune at full volume.
    s.peak(4800);  // the room's echoes build up
    const float atHalf = s.peak(4800);
    EXPECT_GT(atHalf, 0.24f);
    s.source->setVolume(1);
    s.peak(4800);
    EXPECT_NEAR(s.peak(4800) / atHalf, 2.0f, 0.05f);
    EXPECT_TRUE(s.source->isPlaying());
}

TEST(EngineDeferredTune, AStopBeforeTheTuneIsMadeMeansItNeverSounds) {
    for (Mode mode : {Mode::Frames, Mode::Worker}) {
        TuneScene s(mode);
        s.source->Play();
        s.world.frame();
        s.source->Stop();
        EXPECT_FALSE(s.source->isPlaying());
        s.sound->finishTunes();
        for (int frame = 0; frame < 5; ++frame) {
            s.world.frame();
            EXPECT_EQ(s.peak(), 0.0f) << static_cast<int>(mode);
        }
        // The tune itself was made: the next play is heard.
        s.source->Play();
        EXPECT_GT(s.peak(), 0.1f);
    }
}

TEST(EngineDeferredTune, TunesTheOpenScenesNoLongerNameAreLetGo) {
    testing_support::TempDir dir;
    auto scene = [](const char* tune) {
        return std::string(
                   "objects:\n  - name: BGM\n    components:\n      - AudioSource: {clip: ") +
               tune + ", output: Music, loop: true, playOnAwake: true}\n";
    };
    eng::World world;
    world.setContent(testing_support::makeContent(
        dir, {{"catalog.yaml", "scenes:\n  A: scenes/a.yaml\n  B: scenes/b.yaml\n"},
              {"scenes/a.yaml", scene("sound/short.music")},
              {"scenes/b.yaml", scene("sound/long.music")},
              {"sound/short.music", kShortTune},
              {"sound/long.music", kLongTune}}));
    auto sound = std::make_shared<eng::SoundSystem>(false, Mode::Frames);
    world.addSystem(sound);
    using Paths = std::vector<std::string>;
    ASSERT_TRUE(world.loadSceneNow("A"));
    world.frame();
    EXPECT_EQ(sound->keptTunes(), Paths{"sound/short.music"});
    world.loadScene("B");
    world.frame();
    EXPECT_EQ(sound->keptTunes(), Paths{"sound/long.music"}) << "before it is even made";
    world.loadScene("A");
    world.frame();
    EXPECT_EQ(sound->keptTunes(), Paths{"sound/short.music"});
    auto bgm = world.find("BGM")->getComponent<eng::AudioSource>();
    EXPECT_TRUE(bgm->isPlaying()) << "a tune let go is made again when a scene plays it";
}

}  // namespace

namespace {

// Headless there is no device: nothing hears a tune, so none is made, and the process keeps to
// one thread.
TEST(EngineDeferredTune, WithoutADeviceTunesAreNeverMade) {
    eng::SoundSystem sound(false);
    EXPECT_EQ(sound.clipMaker().mode(), Mode::Unheard);
}

}  // namespace
