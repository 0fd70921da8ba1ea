// The fourth stage, outer space: its layout holds together (stage number, checkpoints counted
// right, the boss ready to come back after a fall, a route for the autoplay bot), and the
// recorded clear replays through the game itself, headless, across the space zones and the boss's
// arena to the goal with the records saved.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/bot_route.h"
#include "core/stage_data.h"
#include "engine/store.h"
#include "engine/world.h"
#include "player/check_point.h"
#include "stage_objects/enemy_boss.h"
#include "support/test_support.h"

namespace {

// The layout on its own, loaded but not started: only what the content says is checked.
struct Stage4Layout {
    testing_support::TempDir saveFolder;
    eng::World world;
    Stage4Layout() {
        auto store = std::make_shared<eng::Store>();
        store->open(saveFolder.path());
        world.setStore(store);
        world.setContent(testing_support::sourceContent());
        EXPECT_TRUE(world.loadSceneNow("Stage4"));
    }
};

TEST(Stage4Space, TheLayoutIsTheFourthStageWithItsCheckpointsCounted) {
    Stage4Layout f;
    auto data = f.world.find("StageData");
    ASSERT_TRUE(data);
    EXPECT_EQ(data->getComponent<StageData>()->stageNum, 4);
    EXPECT_FLOAT_EQ(data->getComponent<StageData>()->coinScoreRate, 0.1f);
    const int total = 3;
    for (int n = 1; n <= total; ++n) {
        auto flag = f.world.find("CheckPoint (" + std::to_string(n) + ")");
        ASSERT_TRUE(flag) << n;
        auto cp = flag->getComponent<CheckPoint>();
        EXPECT_EQ(cp->checkPointNum, n);
        EXPECT_EQ(cp->totalCheckPointNum, total);
    }
    EXPECT_FALSE(f.world.find("CheckPoint (4)"));
}

TEST(Stage4Space, TheBossComesBackWithTheRestAndTheBotHasARouteToTheGoal) {
    Stage4Layout f;
    auto boss = f.world.find("Boss");
    ASSERT_TRUE(boss);
    ASSERT_NE(boss->parent(), nullptr);
    EXPECT_EQ(boss->parent()->name, "ReviveObjects");
    EXPECT_GT(boss->getComponent<Enemy_Boss>()->defaultScale.x, 0.f) << "a boss of size zero";

    auto route = f.world.find("BotRoute");
    ASSERT_TRUE(route);
    const auto& points = route->getComponent<BotRoute>()->points;
    ASSERT_GE(points.size(), 3u);
    auto goal = f.world.find("Goal");
    ASSERT_TRUE(goal);
    EXPECT_NEAR(points.back().x, goal->transform.position().x, 1.0f);
    EXPECT_NEAR(points.back().y, goal->transform.position().y, 1.0f);
}

TEST(Stage4Space, TheRecordedInputClearsTheStage) {
    testing_support::TempDir save;
    const std::string input = std::string(CHARGEBALL_SOURCE_DIR) + "/tests/replays/stage4-clear.txt";
    auto run = testing_support::runGame({"--headless", "--scene", "Stage4", "--input", input,
                                         "--frames", "1200", "--save-dir", save.path()});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output.find("[error]"), std::string::npos) << run.output;
    auto prefs = testing_support::runGame({"--print-prefs", "--save-dir", save.path()});
    EXPECT_NE(prefs.output.find("ClearStage=4"), std::string::npos) << prefs.output;
    EXPECT_EQ(prefs.output.find("Time_Stage4=5999"), std::string::npos) << prefs.output;
    // The recorded line takes every small coin on the way: the top rank.
    EXPECT_NE(prefs.output.find("Rank_Stage4=4"), std::string::npos) << prefs.output;
}

}  // namespace
