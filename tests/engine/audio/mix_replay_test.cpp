// The game's own mixed output through a whole recorded clear: played in this process as the
// game plays it headless (the same seed, scenes and scripted pointer), with the mixer rendering
// each frame's 1/60 s of sound instead of letting it pass unheard. The output's soft knee is
// there for rare pile-ups; in ordinary play the mix stays under it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/clip_maker.h"
#include "engine/audio/mixer.h"
#include "engine/audio/sound_system.h"
#include "engine/base/random.h"
#include "engine/base/store.h"
#include "engine/input/input_script.h"
#include "engine/input/pointer_feed.h"
#include "engine/platform/ads.h"
#include "engine/render/draw_system.h"
#include "engine/scene/world.h"
#include "engine/ui/interface_system.h"
#include "support/test_support.h"

namespace {

struct KneeCase {
    int stage;
    int frames;  // the replay's own bound (its header line)
};

struct KneeFinding {
    int framesWithSound = 0;
    std::vector<std::string> outsidePileUps;  // "t s: n effects"
};

KneeFinding replayAndListen(const KneeCase& c) {
    using namespace eng;
    testing_support::TempDir save;
    auto store = std::make_shared<Store>();
    store->open(save.path());
    World world;
    world.setStore(store);
    world.setContent(testing_support::sourceContent());
    Random::global().seed(Random::kDefaultSeed);
    ads::Service::instance().reset();
    world.loadSceneNow("Boot");
    world.frame(0);

    auto feed = std::make_shared<PointerFeed>();
    auto script = std::make_unique<InputScript>();
    std::string error;
    const std::string replay = std::string(CHARGEBALL_SOURCE_DIR) + "/tests/replays/stage" +
                               std::to_string(c.stage) + "-clear.txt";
    EXPECT_TRUE(script->load(replay, error)) << error;
    feed->setScript(std::move(script));
    auto draw = std::make_shared<DrawSystem>(nullptr, 1280, 720);
    auto sound = std::make_shared<SoundSystem>(false, audio::ClipMaker::Mode::AtOnce);
    KneeFinding found;
    int frame = 0;
    sound->listen([&](const float* stereo, int frames, int effectsSounding) {
        bool over = false, any = false;
        for (int i = 0; i < 2 * frames; ++i) {
            over = over || std::fabs(stereo[i]) > audio::Mixer::kKnee;
            any = any || stereo[i] != 0;
        }
        found.framesWithSound += any ? 1 : 0;
        if (over && effectsSounding < 4 && found.outsidePileUps.size() < 10)
            found.outsidePileUps.push_back(std::to_string(frame / 60.0) +
                                           " s: " + std::to_string(effectsSounding) + " effects");
    });
    world.addSystem(feed);
    world.addSystem(draw);
    world.addSystem(std::make_shared<eng::InterfaceSystem>());
    world.addSystem(sound);
    const std::string stage = "Stage" + std::to_string(c.stage);
    EXPECT_TRUE(world.loadSceneNow("InGame") && world.loadSceneNow(stage, true));
    for (frame = 0; frame < c.frames; ++frame) {
        world.frame(1.0f / 60.0f);
        ads::Service::instance().tick(1.0f / 60.0f);
    }
    return found;
}

class RecordedClearMix : public testing::TestWithParam<KneeCase> {};

TEST_P(RecordedClearMix, StaysUnderTheKneeOutsidePileUpsOfFourEffects) {
    const KneeFinding found = replayAndListen(GetParam());
    // The game was heard: music and effects all the way through.
    EXPECT_GT(found.framesWithSound, GetParam().frames * 9 / 10);
    EXPECT_TRUE(found.outsidePileUps.empty()) << [&] {
        std::string all;
        for (const auto& s : found.outsidePileUps) all += s + "\n";
        return all;
    }();
}

INSTANTIATE_TEST_SUITE_P(Stages, RecordedClearMix,
                         testing::Values(KneeCase{1, 3420}, KneeCase{3, 3700}),
                         [](const testing::TestParamInfo<KneeCase>& info) {
                             return "Stage" + std::to_string(info.param.stage);
                         });

}  // namespace
