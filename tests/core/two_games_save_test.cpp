// Two games' writes to one save, combined by the keeper's rule key by key: every record and
// story flag keeps its better value whichever game saved last, a setting its latest change; the
// keeper's fields then show what was merged, and a clear in one game never takes back the
// other's records.
#include <gtest/gtest.h>

#include <string>

#include "core/best_runs.h"
#include "core/game_manager.h"
#include "core/saved_ranges.h"
#include "engine/base/store.h"
#include "support/in_game_scene.h"
#include "support/test_support.h"

namespace {

using testing_support::TempDir;

// Two games' stores on one folder, the lock off (the tests' hook), both opened on the same save
// (a few keys of it: a key both games change from what they read shows its rule).
struct TwoGames {
    TempDir dir;
    eng::Store a, b;
    TwoGames() {
        eng::Store fresh;
        fresh.open(dir.path());
        fresh.setInt("Time_Stage1", 5999);
        fresh.setInt("BgmVolume", 5);
        fresh.flush();
        fresh.close();
        for (eng::Store* s : {&a, &b}) {
            s->setLocking(false);
            s->open(dir.path());
            s->setMergeRule(saved::mergeRuleOf);
        }
    }
    int saved(const std::string& key) const {
        eng::Store reader;
        reader.setLocking(false);
        reader.open(dir.path());
        return reader.getInt(key);
    }
};

TEST(SaveMerge, EveryKindOfKeyInBothOrders) {
    struct Case {
        const char* key;
        int a, b;    // what each game writes
        int aThenB;  // saved after A flushes, then B
        int bThenA;  // saved after B flushes, then A
    } cases[] = {
        {"ClearStage", 4, 2, 4, 4},
        {"Rank_Stage3", 3, 1, 3, 3},
        {"Time_Stage1", 51, 87, 51, 51},
        {"Jem_Stage2", 40, 61, 61, 61},
        {"Score_Stage5", 959, 700, 959, 959},
        {"OpeningViewed", 1, 0, 1, 1},
        {"EndingViewed", 0, 1, 1, 1},
        {"ThankYouViewed", 1, 0, 1, 1},
        {"ExistData", 1, 0, 1, 1},
        {"OperationType", 1, 0, 0, 1},
        {"BgmVolume", 2, 4, 4, 2},
        {"SeVolume", 0, 3, 3, 0},
        {"Language", 1, 0, 0, 1},
        {"AimGuide", 0, 1, 1, 0},
        {"Ghosts", 1, 0, 0, 1},
        {"SomethingNew", 7, 9, 9, 7},
    };
    for (const Case& c : cases) {
        for (bool aFirst : {true, false}) {
            SCOPED_TRACE(std::string(c.key) + (aFirst ? ", A then B" : ", B then A"));
            TwoGames g;
            g.a.setInt(c.key, c.a);
            g.b.setInt(c.key, c.b);
            eng::Store& first = aFirst ? g.a : g.b;
            eng::Store& second = aFirst ? g.b : g.a;
            ASSERT_TRUE(first.flush());
            ASSERT_TRUE(second.flush());
            EXPECT_EQ(g.saved(c.key), aFirst ? c.aThenB : c.bThenA);
            EXPECT_EQ(second.getInt(c.key), g.saved(c.key)) << "the last writer holds the file";
        }
    }
}

TEST(SaveMerge, ASettingOnlyTheOtherGameChangedKeepsItsChange) {
    TwoGames g;
    g.a.setInt("BgmVolume", 1);
    ASSERT_TRUE(g.a.flush());
    g.b.setInt("Time_Stage1", 80);  // B never touched the volume
    ASSERT_TRUE(g.b.flush());
    EXPECT_EQ(g.saved("BgmVolume"), 1);
    EXPECT_EQ(g.saved("Time_Stage1"), 80);
}

// The keeper of a game in play, and another game writing the same folder beside it: the clear
// here merges the other game's records in, and the keeper's fields show them.
TEST(SaveMerge, TheKeeperFollowsTheRecordsAnotherGameSaved) {
    InGameScene s;
    ASSERT_TRUE(s.loaded);
    ASSERT_TRUE(s.store->flush());
    eng::Store other;
    other.setLocking(false);
    other.open(s.dir.path());
    other.setMergeRule(saved::mergeRuleOf);
    other.setInt("ClearStage", 4);
    other.setInt("Time_Stage2", 70);
    other.setInt("Time_Stage1", 30);
    other.setInt("BgmVolume", 2);
    ASSERT_TRUE(other.flush());

    s.startPlaying();
    s.run(40 * 60 + 1);
    s.flow->time = 40;
    s.flow->StageEnd();  // a slower clear of Stage1 than the other game's

    EXPECT_EQ(s.keeper->clearStage, 4);
    EXPECT_EQ(s.keeper->time_stage1, 30) << "the faster time stays";
    EXPECT_EQ(s.keeper->time_stage2, 70);
    EXPECT_EQ(s.keeper->bgmVolume, 2) << "a setting this game did not change follows the file";
    EXPECT_EQ(s.store->getInt("Time_Stage1"), 30);
    EXPECT_FALSE(s.store->readFile(BestRunFileName(1)))
        << "the slower clear's run would claim a time the save does not hold";
}

}  // namespace
