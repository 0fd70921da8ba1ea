// The save-data keeper's start-up: the fresh set on a first run, loading, and the volumes.
#include "core/game_manager.h"

#include <gtest/gtest.h>

#include <cmath>

#include "support/test_support.h"

namespace {

struct Keeper {
    eng::World world;
    std::shared_ptr<eng::Store> store = std::make_shared<eng::Store>();
    GameManager* gm = nullptr;
    explicit Keeper(const testing_support::TempDir& dir) {
        store->open(dir.path());
        world.setStore(store);
        testing_support::mainMixer().reset();
    }
    void start() {
        auto& obj = world.createObject("GameManager");
        gm = &obj.addComponent<GameManager>();
        gm->_audioMixer.name = "MainMixer";
        world.frame();
    }
    float mixer(const char* p) {
        float v = 99;
        testing_support::mainMixer().getFloat(p, v);
        return v;
    }
};

TEST(GameManager, FirstStartWritesTheFreshSet) {
    testing_support::TempDir dir;
    Keeper k(dir);
    k.start();
    auto entries = k.store->entries();
    EXPECT_EQ(entries.size(), 27u);
    EXPECT_FALSE(k.store->hasKey("ThankYouViewed"));
    EXPECT_EQ(k.store->getInt("ExistData"), 1);
    for (int n = 1; n <= 5; ++n) {
        EXPECT_EQ(k.store->getInt("Time_Stage" + std::to_string(n)), 5999);
        EXPECT_EQ(*k.gm->stageRecord(n)->time, 5999);
    }
    EXPECT_EQ(k.gm->bgmVolume, 5);
    EXPECT_EQ(k.gm->seVolume, 5);
    EXPECT_FALSE(k.gm->openingViewed);
    EXPECT_EQ(k.mixer("BGM"), 0);
    EXPECT_EQ(k.mixer("SE"), 0);
    EXPECT_EQ(k.world.time().targetFrameRate, 60);
}

TEST(GameManager, SecondStartLoadsWithoutRewriting) {
    testing_support::TempDir dir;
    {
        eng::Store s;
        s.open(dir.path());
        s.setInt("ExistData", 1);
        s.setInt("ClearStage", 3);
        s.setInt("Time_Stage2", 71);
        s.setInt("OpeningViewed", 1);
        s.setInt("EndingViewed", 2);  // not 1: false
        s.setInt("ThankYouViewed", 1);
        s.setInt("BgmVolume", 1);
        s.setInt("SeVolume", 0);
        s.flush();
    }
    Keeper k(dir);
    k.start();
    EXPECT_EQ(k.store->entries().size(), 8u) << "nothing was rewritten";
    EXPECT_EQ(k.gm->clearStage, 3);
    EXPECT_EQ(k.gm->time_stage2, 71);
    EXPECT_EQ(k.gm->time_stage1, 0) << "values are taken as stored";
    EXPECT_TRUE(k.gm->openingViewed);
    EXPECT_FALSE(k.gm->endingViewed);
    EXPECT_TRUE(k.gm->thankYouViewed);
    EXPECT_NEAR(k.mixer("BGM"), -13.936f, 1e-3);
    EXPECT_NEAR(k.mixer("SE"), -60.0f, 1e-3);
}

TEST(GameManager, MissingExistDataRewritesTheFreshSetAndKeepsThankYouViewed) {
    testing_support::TempDir dir;
    {
        eng::Store s;
        s.open(dir.path());
        s.setInt("ClearStage", 5);
        s.setInt("Time_Stage1", 30);
        s.setInt("BgmVolume", 2);
        s.setInt("ThankYouViewed", 1);
        s.flush();
    }
    Keeper k(dir);
    k.start();
    EXPECT_EQ(k.store->getInt("ClearStage"), 0);
    EXPECT_EQ(k.store->getInt("Time_Stage1"), 5999);
    EXPECT_EQ(k.store->getInt("BgmVolume"), 5);
    EXPECT_EQ(k.store->getInt("ThankYouViewed"), 1);
    EXPECT_TRUE(k.gm->thankYouViewed);
    EXPECT_EQ(k.store->entries().size(), 28u);
}

struct VolumeCase {
    int level;
    float dB;
};

TEST(GameManager, VolumeLevelsMapToDecibels) {
    const VolumeCase cases[] = {{0, -60},     {1, -13.936f}, {2, -7.937f}, {3, -4.423f},
                                {4, -1.927f}, {5, 0},        {9, 0}};
    testing_support::TempDir dir;
    Keeper k(dir);
    k.start();
    for (const auto& c : cases) {
        k.gm->ChangeBGMVolume(static_cast<float>(c.level) * 0.2f + 0.001f);
        EXPECT_NEAR(k.mixer("BGM"), c.dB, 1e-3) << "level " << c.level;
    }
}

}  // namespace
