// Scoring a cleared attempt (time score, coin score, total and rank), and what the goal does to
// the records: each improves on its own, the cleared-stage marker never falls, and the store is
// written and flushed at once.
#include <gtest/gtest.h>

#include <string>

#include "support/in_game_scene.h"

namespace {

// Each row feeds one attempt to ScoreAttempt, a pure calculation that needs no scene, and gives
// the expected time score, coin score and rank. The expected total is not in the table: the loop
// adds the two scores.
TEST(StageScoring, ScoresAndRanksOfAnAttempt) {
    // The lines are given in the order SS, S, A, B, and ranks count down from 4 for SS to 0 for C.
    // A total equal to a line reaches it: 400 gives S, 399 only A.
    const StageManager::RankLine line{600, 400, 300, 200};
    struct Case {
        const char* what;
        float time;
        int coin, timeLimit;
        float rate;
        StageManager::RankLine line;
        int timeScore, coinScore, evaluate;
    } cases[] = {
        {"a second short of the limit", 59.99f, 0, 60, 0.1f, line, 1, 0, 0},
        {"at the limit", 60.0f, 0, 60, 0.1f, line, 0, 0, 0},
        {"over the limit, never negative", 75.5f, 0, 60, 0.1f, line, 0, 0, 0},
        {"15 coins at 0.1", 0, 15, 0, 0.1f, line, 0, 1, 0},
        {"9 coins at 0.1", 0, 9, 0, 0.1f, line, 0, 0, 0},
        {"one big coin at 0.1", 0, 10, 0, 0.1f, line, 0, 1, 0},
        {"exactly the S line", 100.2f, 0, 500, 1, line, 400, 0, 3},
        {"one short of the S line", 100.2f, 399, 100, 1, line, 0, 399, 2},
        {"SS", 0, 0, 600, 1, line, 600, 0, 4},
        {"A", 0, 300, 0, 1, line, 0, 300, 2},
        {"B", 0, 250, 0, 1, line, 0, 250, 1},
        {"C", 0, 199, 0, 1, line, 0, 199, 0},
        {"thresholds out of order are tested SS first",
         0,
         150,
         0,
         1,
         {100, 200, 300, 400},
         0,
         150,
         4},
    };
    for (const Case& c : cases) {
        // The time counts in whole seconds: 59.99 s of 60 counts as 59 and scores 1, 100.2 s of
        // 500 scores 400, and 75.5 s of 60 stops at 0. Coins times the rate lose their fraction
        // too, so 15 at 0.1 give 1.
        auto s = StageManager::ScoreAttempt(c.time, c.coin, c.timeLimit, c.rate, c.line);
        EXPECT_EQ(s.timeScore, c.timeScore) << c.what;
        EXPECT_EQ(s.coinScore, c.coinScore) << c.what;
        EXPECT_EQ(s.totalScore, c.timeScore + c.coinScore) << c.what;
        EXPECT_EQ(s.evaluate, c.evaluate) << c.what;
    }
}

// The rows share one scene and build on each other's records, so their order matters. With a limit
// of 300 and a rate of 1, the first clear scores 300 - 100 + 20 = 220, rank A. The second scores
// 150 + 90 = 240, which improves coins and score but not the time. The third scores 250 without a
// coin, which reaches S and leaves the 90 coins standing.
TEST(StageScoring, TheGoalImprovesEachRecordOnItsOwnAndFlushesTheStore) {
    InGameScene s;
    ASSERT_TRUE(s.loaded);
    s.run(1);
    StageManager& f = *s.flow;
    GameManager& gm = *s.keeper;
    struct Attempt {
        const char* what;
        int stage;
        float time;
        int coin;
        // The records of `stage` afterwards, and the marker.
        int bestTime, bestCoins, bestScore, bestRank, clearStage;
    } attempts[] = {
        {"first clear of stage 3", 3, 100.9f, 20, 100, 20, 220, 2, 3},
        {"slower with more coins", 3, 150.2f, 90, 100, 90, 240, 2, 3},
        {"fast without coins", 3, 50.0f, 0, 50, 90, 250, 3, 3},
        {"a poor run changes nothing", 3, 290.0f, 0, 50, 90, 250, 3, 3},
        {"stage 4 raises the marker", 4, 10.0f, 0, 10, 0, 290, 3, 4},
        {"stage 3 again leaves it at 4", 3, 60.0f, 0, 50, 90, 250, 3, 4},
        {"stage 5 raises it to 5", 5, 299.0f, 0, 299, 0, 1, 0, 5},
    };
    for (const Attempt& a : attempts) {
        SCOPED_TRACE(a.what);
        f.stage = a.stage;
        f.time = a.time;
        f.coin = a.coin;
        f.timeLimit = 300;
        f.coinScoreRate = 1;
        f.score_rankSS = 300;
        f.score_rankS = 250;
        f.score_rankA = 200;
        f.score_rankB = 100;
        f.StageEnd();
        const GameManager::StageRecord r = *gm.stageRecord(a.stage);
        EXPECT_EQ(*r.time, a.bestTime);
        EXPECT_EQ(*r.jem, a.bestCoins);
        EXPECT_EQ(*r.score, a.bestScore);
        EXPECT_EQ(*r.rank, a.bestRank);
        EXPECT_EQ(gm.clearStage, a.clearStage);

        // What a later run of the game reads back from disk.
        eng::Store disk;
        // A second Store on the same folder sees only what has reached the disk, not what the live
        // store holds in memory.
        disk.open(s.dir.path());
        const std::string n = std::to_string(a.stage);
        EXPECT_EQ(disk.getInt("Time_Stage" + n), a.bestTime);
        EXPECT_EQ(disk.getInt("Jem_Stage" + n), a.bestCoins);
        EXPECT_EQ(disk.getInt("Score_Stage" + n), a.bestScore);
        EXPECT_EQ(disk.getInt("Rank_Stage" + n), a.bestRank);
        EXPECT_EQ(disk.getInt("ClearStage"), a.clearStage);
        EXPECT_FALSE(s.store->dirty());
    }
    // 5999 is what a stage holds before its first clear. A lower time is better, so a real time
    // such as 100 replaces it.
    EXPECT_EQ(gm.time_stage1, 5999) << "other stages keep their records";
    EXPECT_EQ(s.store->getInt("Time_Stage2"), 5999);
}

TEST(StageScoring, AStageNumberOutsideOneToFiveWritesOnlyTheMarker) {
    InGameScene s;
    s.run(1);
    StageManager& f = *s.flow;
    f.stage = 7;
    f.score_rankSS = 1234;
    f.StageStart();
    EXPECT_EQ(f.score_rankSS, 110) << "StageStart took stage 1 from the layout again";
    // StageStart has put the stage back to 1, so 7 has to be set again; otherwise StageEnd would
    // score stage 1.
    f.stage = 7;
    f.StageEnd();
    // The marker takes the stage number as it is, without a range check, while the records exist
    // only for stages 1 to 5.
    EXPECT_EQ(s.keeper->clearStage, 7);
    eng::Store disk;
    disk.open(s.dir.path());
    EXPECT_EQ(disk.getInt("ClearStage"), 7);
    EXPECT_FALSE(disk.hasKey("Time_Stage7"));
    for (int n = 1; n <= 5; ++n) EXPECT_EQ(disk.getInt("Rank_Stage" + std::to_string(n)), 0);
}

}  // namespace
