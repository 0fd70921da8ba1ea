// What every stage holds to: its StageData (the stage's number, a time limit of ten minutes so
// that a first clear still earns time points, each coin a point), checkpoints numbered 1 to k of k
// in the course's order, the coins the rank thresholds were worked out from, the autoplay bot's
// route to the goal; and its recorded clear replayed through the game itself, headless, to the goal
// with rank S and the records saved.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/bot_route.h"
#include "core/stage_data.h"
#include "player/check_point.h"
#include "stage_layout.h"
#include "support/test_support.h"

namespace {

struct Course {
    int stage;
    int checkpoints;
    size_t coins, bigCoins;  // the thresholds in GameManager.yaml count coins + 10 x big coins
    int replayFrames;        // a bound on the recorded clear
    int timeLimit = 600;     // seconds; the extra stage gives a first clear longer
};
const Course kCourses[] = {
    {1, 4, 82, 4, 3600},  {2, 5, 106, 4, 5500},      {3, 5, 136, 3, 3700},
    {4, 5, 198, 6, 6300}, {5, 5, 147, 7, 5100, 900},
};

std::string sceneOf(const Course& c) {
    return "Stage" + std::to_string(c.stage);
}

TEST(StageCourses, EachLayoutHasItsDataCheckpointsCoinsAndARouteToTheGoal) {
    for (const Course& c : kCourses) {
        SCOPED_TRACE(sceneOf(c));
        StageLayout f(sceneOf(c));
        ASSERT_TRUE(f.loaded);
        auto data = f.world.find("StageData");
        ASSERT_TRUE(data);
        EXPECT_EQ(data->getComponent<StageData>()->stageNum, c.stage);
        EXPECT_EQ(data->getComponent<StageData>()->timeLimit, c.timeLimit);
        EXPECT_FLOAT_EQ(data->getComponent<StageData>()->coinScoreRate, 1.f);

        float lastX = -1e9f;
        for (int n = 1; n <= c.checkpoints; ++n) {
            auto flag = f.world.find("CheckPoint (" + std::to_string(n) + ")");
            ASSERT_TRUE(flag) << n;
            auto cp = flag->getComponent<CheckPoint>();
            EXPECT_EQ(cp->checkPointNum, n);
            EXPECT_EQ(cp->totalCheckPointNum, c.checkpoints);
            EXPECT_GT(flag->transform.position().x, lastX) << "checkpoints in the course's order";
            lastX = flag->transform.position().x;
        }
        EXPECT_FALSE(f.world.find("CheckPoint (" + std::to_string(c.checkpoints + 1) + ")"));
        EXPECT_EQ(f.world.findWithTag("Coin").size(), c.coins);
        EXPECT_EQ(f.world.findWithTag("BigCoin").size(), c.bigCoins);
        // Pickups and checkpoints belong to the stage (hidden when taken, never destroyed).
        auto stage = f.world.find("Stage");
        ASSERT_TRUE(stage);
        for (const char* tag : {"Coin", "BigCoin", "Key", "CheckPoint", "Goal"})
            for (auto& o : f.world.findWithTag(tag))
                EXPECT_TRUE(o->isDescendantOf(stage.get())) << tag << " " << o->name;

        auto route = f.world.find("BotRoute");
        ASSERT_TRUE(route);
        const BotRoute& bot = *route->getComponent<BotRoute>();
        ASSERT_GE(bot.points.size(), 3u);
        auto goal = f.world.find("Goal");
        ASSERT_TRUE(goal);
        const eng::Vec3 at = goal->transform.position();
        EXPECT_LT(std::hypot(bot.points.back().x - at.x, bot.points.back().y - at.y), 3.f);
        for (int b : bot.brakeAt) {
            EXPECT_GE(b, 0);
            EXPECT_LT(b, static_cast<int>(bot.points.size()));
        }
    }
}

TEST(StageCourses, EachRecordedClearReachesTheGoalWithRankS) {
    NEEDS_PROCESSES_AND_THREADS();
    for (const Course& c : kCourses) {
        const std::string stage = sceneOf(c);
        SCOPED_TRACE(stage);
        testing_support::TempDir save;
        const std::string input = std::string(CHARGEBALL_SOURCE_DIR) + "/tests/replays/stage" +
                                  std::to_string(c.stage) + "-clear.txt";
        auto run =
            testing_support::runGame({"--headless", "--scene", stage, "--input", input, "--frames",
                                      std::to_string(c.replayFrames), "--save-dir", save.path()});
        ASSERT_EQ(run.status, 0) << run.output;
        EXPECT_EQ(run.output.find("[error]"), std::string::npos) << run.output;
        auto prefs = testing_support::runGame({"--print-prefs", "--save-dir", save.path()});
        using testing_support::savedValue;
        EXPECT_EQ(savedValue(prefs.output, "ClearStage"), c.stage) << prefs.output;
        const int seconds = savedValue(prefs.output, "Time_" + stage);
        EXPECT_GT(seconds, 0) << prefs.output;
        EXPECT_LT(seconds, c.replayFrames / 60) << prefs.output;
        // A clean run: rank S or better (0 C .. 3 S, 4 SS); the extra stage asks S of 1 to 4.
        EXPECT_GE(savedValue(prefs.output, "Rank_" + stage), 3) << prefs.output;
    }
}

}  // namespace
