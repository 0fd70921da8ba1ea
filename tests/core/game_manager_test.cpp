// The save-data keeper's start-up: the fresh set on a first run, loading, and the volumes.
#include "core/game_manager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "engine/base/log.h"
#include "frontend/stage_lock.h"
#include "support/test_support.h"

namespace {

// Starts a GameManager on a store kept in a temporary folder, then compares its fields, the
// store's entries and the mixer's decibels with what the save should give. Keeper opens the store
// and resets the mixer when built. Its start() is a separate step, so a test can begin a log
// capture between the two. Tests that need an older save write it with a second Store in an inner
// block, flushed and closed before Keeper opens the same folder. The mixer is reached through a
// free function and not owned by Keeper, so the reset keeps one test's volumes out of the next.
struct Keeper {
    eng::World world;
    std::shared_ptr<eng::Store> store = std::make_shared<eng::Store>();
    GameManager* gm = nullptr;
    explicit Keeper(const testing_support::TempDir& dir) {
        store->open(dir.path());
        world.setStore(store);
        testing_support::mainMixer().reset();
    }
    // gm stays null until this runs, so a test must call it before it reads a field. The mixer
    // gets its name before the frame, and the volumes are read after it.
    void start() {
        auto& obj = world.createObject("GameManager");
        gm = &obj.addComponent<GameManager>();
        gm->_audioMixer.name = "MainMixer";
        world.frame();
    }
    float mixer(const char* p) {
        // 99 lies outside the -60 to 0 dB the tests expect. If getFloat leaves v untouched, the
        // comparison fails instead of passing on a default 0.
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
        // The stored entry and the pointer in the stage record are checked separately, since the
        // record could point at another stage's field. 5999 is also the highest time the clamping
        // test lets through.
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
    // The block above wrote exactly eight keys. A ninth entry would mean that start-up filled in a
    // missing one.
    EXPECT_EQ(k.store->entries().size(), 8u) << "nothing was rewritten";
    EXPECT_EQ(k.gm->clearStage, 3);
    EXPECT_EQ(k.gm->time_stage2, 71);
    // Time_Stage1 has no entry here and reads as 0, not as the fresh set's 5999, because ExistData
    // is present.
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
        // Four keys are stored but ExistData is not among them, and that key alone decides between
        // loading and writing the fresh set.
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
    // The 27 fresh entries plus ThankYouViewed, which the fresh set does not contain and so leaves
    // alone.
    EXPECT_EQ(k.store->entries().size(), 28u);
}

struct OutOfRangeCase {
    const char* key;
    int32_t stored;
    int expected;
    // A lambda without captures converts to this plain pointer, so one table can read different
    // fields. The flags pass through int{} and compare as 0 or 1.
    int (*loaded)(const GameManager&);
};

// A save with a valid checksum but a value the game never writes: that value alone is brought
// within its range, with one line naming it, and the rest of the save is kept.
TEST(GameManager, OutOfRangeSavedValuesAreClampedOneByOne) {
    const OutOfRangeCase cases[] = {
        {"ClearStage", INT32_MAX, 5, [](const GameManager& g) { return g.clearStage; }},
        {"ClearStage", -1, 0, [](const GameManager& g) { return g.clearStage; }},
        {"Rank_Stage1", 7, 4, [](const GameManager& g) { return g.rank_stage1; }},
        {"Rank_Stage5", INT32_MIN, 0, [](const GameManager& g) { return g.rank_stage5; }},
        {"Time_Stage3", 6000, 5999, [](const GameManager& g) { return g.time_stage3; }},
        {"Time_Stage4", -30, 0, [](const GameManager& g) { return g.time_stage4; }},
        {"Jem_Stage2", -1, 0, [](const GameManager& g) { return g.jem_stage2; }},
        {"Score_Stage1", INT32_MIN, 0, [](const GameManager& g) { return g.score_stage1; }},
        {"OperationType", 2, 1, [](const GameManager& g) { return g.operationType; }},
        {"OperationType", -5, 0, [](const GameManager& g) { return g.operationType; }},
        {"BgmVolume", 99, 5, [](const GameManager& g) { return g.bgmVolume; }},
        {"SeVolume", -1, 0, [](const GameManager& g) { return g.seVolume; }},
        // A flag outside 0 to 1 reads as not set, as it always did.
        {"OpeningViewed", 2, 0, [](const GameManager& g) { return int{g.openingViewed}; }},
        {"ThankYouViewed", -1, 0, [](const GameManager& g) { return int{g.thankYouViewed}; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + std::to_string(c.stored));
        testing_support::TempDir dir;
        {
            eng::Store s;
            s.open(dir.path());
            s.setInt("ExistData", 1);
            // These two keys appear in no row of the table, so the case's own setInt cannot
            // overwrite them.
            s.setInt("Time_Stage2", 71);
            s.setInt("Score_Stage2", 1234);
            s.setInt(c.key, c.stored);
            s.flush();
        }
        Keeper k(dir);
        // The capture has to exist before start(), because the correction is logged while the save
        // loads.
        eng::log::Capture capture;
        k.start();
        EXPECT_EQ(c.loaded(*k.gm), c.expected);
        EXPECT_EQ(capture.count(std::string(c.key) + "=" + std::to_string(c.stored)), 1u);
        // One line in total: keys missing from this save read as 0 without being reported. The two
        // flag rows expect their line as well.
        EXPECT_EQ(capture.count("save: "), 1u);
        EXPECT_EQ(k.gm->time_stage2, 71) << "the rest of the save is kept";
        EXPECT_EQ(k.gm->score_stage2, 1234);
    }
}

TEST(GameManager, EveryStageLockReadsASaneMarker) {
    // The marker at the top of int once overflowed the lock's sum and locked every stage.
    for (int32_t stored : {INT32_MAX, 5, -1, INT32_MIN}) {
        SCOPED_TRACE(stored);
        testing_support::TempDir dir;
        {
            eng::Store s;
            s.open(dir.path());
            s.setInt("ExistData", 1);
            s.setInt("ClearStage", stored);
            s.flush();
        }
        Keeper k(dir);
        k.start();
        EXPECT_TRUE(frontend::IsStageOpen(*k.gm, 1, false));
        // Stage 5 needs a marker of at least 4. INT32_MAX is cut to 5 and opens it; -1 and
        // INT32_MIN become 0 and leave it closed.
        EXPECT_EQ(frontend::IsStageOpen(*k.gm, 5, false), stored >= 4);
    }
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
        // The argument is a fraction of full volume, and the result is 20 times its base-10
        // logarithm. Level 1 gives 0.201 and -13.936 dB; level 0 gives 0.001 and -60 dB, the small
        // offset keeping the logarithm away from zero. Levels 5 and 9 give 1.001 and 1.801, which
        // would come out above 0 dB, so the expected 0 shows the upper limit.
        k.gm->ChangeBGMVolume(static_cast<float>(c.level) * 0.2f + 0.001f);
        EXPECT_NEAR(k.mixer("BGM"), c.dB, 1e-3) << "level " << c.level;
    }
}

}  // namespace
