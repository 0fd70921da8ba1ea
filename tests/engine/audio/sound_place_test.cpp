// Where an effect is heard: left or right by where its source is against the camera, a little
// quieter far off, and never so far aside that a phone's one speaker loses it.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/audio/mixer.h"
#include "engine/audio/sound_system.h"
#include "engine/render/camera.h"
#include "support/test_support.h"

namespace {

using eng::AudioSource;

constexpr float kHalfWidth = 13.333f;  // the game camera's: 7.5 high at 16:9

struct PlaceCase {
    const char* where;
    eng::Vec2 offset;
    float pan;     // what the source's default width makes of it
    float gainDb;  // the distance's share, in dB
};

class SoundPlace : public testing::TestWithParam<PlaceCase> {};

TEST_P(SoundPlace, FollowsTheSourceAgainstTheCamera) {
    const PlaceCase& c = GetParam();
    const AudioSource::Placement p = AudioSource::placeFor(c.offset, kHalfWidth, 0.55f);
    EXPECT_NEAR(p.pan, c.pan, 0.01) << c.where;
    EXPECT_NEAR(20 * std::log10(p.gain), c.gainDb, 0.1) << c.where;
}

INSTANTIATE_TEST_SUITE_P(
    Places, SoundPlace,
    testing::Values(PlaceCase{"the centre", {0, 0}, 0, 0},
                    PlaceCase{"the left edge", {-kHalfWidth, 0}, -0.55f, -0.49f},
                    PlaceCase{"the right edge", {kHalfWidth, 0}, 0.55f, -0.49f},
                    // A tenth of the way out is already more than a third of the way aside.
                    PlaceCase{"a little right", {kHalfWidth / 10, 0}, 0.212f, -0.01f},
                    PlaceCase{"two thirds left", {-kHalfWidth * 2 / 3, 0}, -0.55f, -0.23f},
                    PlaceCase{"above the middle", {0, 7.5f}, 0, -0.16f},
                    PlaceCase{"two screens right", {2 * kHalfWidth, 0}, 0.55f, -1.70f},
                    PlaceCase{"far off", {-40 * kHalfWidth, 0}, -0.55f, -6.02f}),
    [](const testing::TestParamInfo<PlaceCase>& info) {
        return "Case" + std::to_string(info.index);
    });

TEST(SoundPlace, NoCameraOrABrokenPlaceStaysInTheMiddle) {
    for (float width : {0.0f, -3.0f, NAN}) {
        const AudioSource::Placement p = AudioSource::placeFor({5, 0}, width, 0.6f);
        EXPECT_EQ(p.pan, 0);
        EXPECT_EQ(p.gain, 1);
    }
    EXPECT_EQ(AudioSource::placeFor({NAN, 0}, kHalfWidth, 0.6f).pan, 0);
}

// A stage's camera and an effect that follows the ball; coins are taken where they lie.
struct PlacedScene {
    testing_support::TempDir dir;
    eng::World world;
    std::shared_ptr<eng::SoundSystem> sound = std::make_shared<eng::SoundSystem>(false);
    AudioSource* source = nullptr;
    PlacedScene() {
        testing_support::mainMixer().reset();
        world.setContent(testing_support::makeContent(
            dir, {{"catalog.yaml", "scenes: {}\n"},
                  {"sound/tone.sfx",
                   "wave sine\nfreq 800\nvolume 0.3\nattack 0\nrelease 0\nlength 1\n"}}));
        world.addSystem(sound);
        world.createObject("Main Camera").addComponent<eng::Camera>().orthographicSize = 7.5f;
        world.createObject("Player");
        source = &world.createObject("SE_TONE").addComponent<AudioSource>();
        source->clip.path = "sound/tone.sfx";
        source->panWith = "Player";
    }
    ~PlacedScene() { testing_support::mainMixer().reset(); }
    eng::GameObject& at(const char* name, float x) {
        eng::GameObject& o = world.createObject(name);
        o.transform.setPosition({x, 0, 0});
        return o;
    }
    // The level of each ear, and of the two summed to one speaker.
    struct Heard {
        double left = 0, right = 0, mono = 0;
    };
    Heard listen() {
        std::vector<float> out(2 * 9600);
        sound->mixer().render(out.data(), 9600);
        Heard h;
        for (size_t i = 2 * 4800; i < out.size(); i += 2) {
            h.left += double(out[i]) * out[i];
            h.right += double(out[i + 1]) * out[i + 1];
            h.mono += std::pow(0.5 * (double(out[i]) + out[i + 1]), 2);
        }
        return h;
    }
};

double dB(double energyRatio) {
    return 10 * std::log10(energyRatio);
}

TEST(SoundPlace, ACoinAtTheRightEdgeIsHeardRightAndLosesUnderADecibelInMono) {
    PlacedScene centre;
    centre.source->Play();
    const PlacedScene::Heard middle = centre.listen();
    EXPECT_NEAR(dB(middle.left / middle.right), 0, 0.01);

    PlacedScene s;
    s.source->PlayFrom(s.at("Coin", kHalfWidth));
    const PlacedScene::Heard right = s.listen();
    EXPECT_GT(dB(right.right / right.left), 8.0);
    // Summed to one speaker it keeps all but a decibel of what the two ears hear of it.
    EXPECT_GT(dB(2 * right.mono / (right.left + right.right)), -1.0);

    PlacedScene l;
    l.source->PlayFrom(l.at("Coin", -kHalfWidth));
    const PlacedScene::Heard left = l.listen();
    EXPECT_GT(dB(left.left / left.right), 8.0);
}

TEST(SoundPlace, AFollowingSoundMovesWithItsObjectWhileItPlays) {
    PlacedScene s;
    s.source->Play();
    s.listen();
    s.world.find("Player")->transform.setPosition({kHalfWidth / 2, 0, 0});
    testing_support::runFrames(s.world, 1);  // the source follows after the frame's moves
    const PlacedScene::Heard h = s.listen();
    EXPECT_GT(dB(h.right / h.left), 4.0);
}

}  // namespace
