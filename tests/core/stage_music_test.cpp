// Each stage plays its own theme: the layout's StageMusic puts it on the game scene's music
// source, whether that source is still quiet (the stage's start then plays it) or already
// playing the scene's default tune (the theme takes over at once).
#include "core/stage_music.h"

#include <gtest/gtest.h>

#include <string>

#include "core/game_manager.h"
#include "engine/audio/audio_source.h"
#include "engine/base/log.h"
#include "support/test_support.h"

namespace {

// The game scene with one stage layout beside it, as the stage select opens it.
struct StageWorld {
    testing_support::TempDir saveFolder;
    eng::World world;
    bool loaded = false;

    explicit StageWorld(const std::string& layout, bool musicAlreadyPlaying = false) {
        static auto content = testing_support::sourceContent();
        auto store = std::make_shared<eng::Store>();
        store->open(saveFolder.path());
        world.setStore(store);
        world.setContent(content);
        auto& keeperObject = world.createObject("GameManager");
        keeperObject.addComponent<GameManager>()._audioMixer.name = "MainMixer";
        world.dontDestroyOnLoad(keeperObject);
        world.frame(1.0f / 60);
        loaded = world.loadSceneNow("InGame");
        if (musicAlreadyPlaying) music().Play();
        loaded = loaded && world.loadSceneNow(layout, /*additive=*/true);
        testing_support::runFrames(world, 2);
    }
    eng::AudioSource& music() {
        eng::ObjectRef bgm = world.find("BGM");
        return *bgm->getComponent<eng::AudioSource>();
    }
};

TEST(StageMusic, EveryStagePlaysItsOwnTheme) {
    const std::pair<const char*, const char*> themes[] = {
        {"Stage1", "sound/BGM_STAGE.music"},  {"Stage2", "sound/BGM_STAGE2.music"},
        {"Stage3", "sound/BGM_STAGE3.music"}, {"Stage4", "sound/BGM_STAGE4.music"},
        {"Stage5", "sound/BGM_STAGE5.music"},
    };
    for (const auto& [stage, theme] : themes) {
        SCOPED_TRACE(stage);
        eng::log::Capture log;
        StageWorld w(stage);
        ASSERT_TRUE(w.loaded);
        EXPECT_EQ(w.music().clip.path, theme);
        EXPECT_TRUE(w.music().isPlaying());
        EXPECT_EQ(w.music().playCount(), 1) << "the theme starts once, from its beginning";
        for (const auto& e : log.texts(eng::log::Level::Error)) ADD_FAILURE() << e;
    }
}

TEST(StageMusic, TakesOverMusicThatIsAlreadyPlaying) {
    StageWorld w("Stage3", /*musicAlreadyPlaying=*/true);
    ASSERT_TRUE(w.loaded);
    EXPECT_EQ(w.music().clip.path, "sound/BGM_STAGE3.music");
    EXPECT_TRUE(w.music().isPlaying());
    EXPECT_EQ(w.music().playCount(), 2);  // the default tune, then the theme from its start
}

TEST(StageMusic, WithoutAClipOrAMusicSourceItSaysSoAndLeavesTheMusic) {
    struct Case {
        const char* clip;
        bool withMusicSource;
        const char* complaint;
    } cases[] = {{"", true, "has no clip"}, {"sound/BGM_STAGE2.music", false, "no \"BGM\""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.complaint);
        eng::log::Capture log;
        eng::World world;
        eng::AudioSource* source = nullptr;
        if (c.withMusicSource) {
            auto& bgm = world.createObject("BGM");
            source = &bgm.addComponent<eng::AudioSource>();
            source->clip = {"sound/BGM_STAGE.music"};
        }
        auto& theme = world.createObject("Theme");
        theme.setActive(false);
        theme.addComponent<StageMusic>().clip = {c.clip};
        theme.setActive(true);
        testing_support::runFrames(world, 1);
        EXPECT_EQ(log.count(c.complaint), 1);
        if (source) {
            EXPECT_EQ(source->clip.path, "sound/BGM_STAGE.music");
        }
    }
}

}  // namespace
