// The fourth stage, outer space: its layout holds together (stage number, coins worth a point
// each, checkpoints counted right, the boss ready to come back after a fall, a route for the
// autoplay bot), and the recorded clear replays through the game itself, headless, across the
// space zones, the locked gate, the climb and the boss's arena to the goal with the records saved.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/bot_route.h"
#include "core/stage_data.h"
#include "engine/store.h"
#include "engine/world.h"
#include "player/breakable_block.h"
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
    EXPECT_FLOAT_EQ(data->getComponent<StageData>()->coinScoreRate, 1.f);
    const int total = 5;
    for (int n = 1; n <= total; ++n) {
        auto flag = f.world.find("CheckPoint (" + std::to_string(n) + ")");
        ASSERT_TRUE(flag) << n;
        auto cp = flag->getComponent<CheckPoint>();
        EXPECT_EQ(cp->checkPointNum, n);
        EXPECT_EQ(cp->totalCheckPointNum, total);
    }
    EXPECT_FALSE(f.world.find("CheckPoint (6)"));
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

// The key is kept through a fall and the gate stays open once broken, so neither may be among
// the things a respawn brings back; the fourth checkpoint sits between them, so a fall after
// the key comes back in front of the gate.
TEST(Stage4Space, TheGateAndItsKeyStayAsTheyAreAfterAFall) {
    Stage4Layout f;
    auto gate = f.world.find("Gate");
    auto key = f.world.find("Key (1)");
    auto flag = f.world.find("CheckPoint (4)");
    ASSERT_TRUE(gate);
    ASSERT_TRUE(key);
    ASSERT_TRUE(flag);
    auto lock = gate->getComponent<BreakableBlock>();
    ASSERT_NE(lock, nullptr);
    EXPECT_TRUE(lock->needKey);
    EXPECT_EQ(lock->needKeyCount, 1);
    EXPECT_FALSE(f.world.find("Key (2)"));
    for (eng::GameObject* o : {gate.get(), key.get()})
        for (eng::GameObject* p = o->parent(); p; p = p->parent())
            EXPECT_NE(p->name, "ReviveObjects") << o->name;
    EXPECT_LT(key->transform.position().x, flag->transform.position().x);
    EXPECT_LT(flag->transform.position().x, gate->transform.position().x);
}

TEST(Stage4Space, TheRecordedInputClearsTheStage) {
    testing_support::TempDir save;
    const std::string input =
        std::string(CHARGEBALL_SOURCE_DIR) + "/tests/replays/stage4-clear.txt";
    auto run = testing_support::runGame({"--headless", "--scene", "Stage4", "--input", input,
                                         "--frames", "5400", "--save-dir", save.path()});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output.find("[error]"), std::string::npos) << run.output;
    auto prefs = testing_support::runGame({"--print-prefs", "--save-dir", save.path()});
    EXPECT_NE(prefs.output.find("ClearStage=4"), std::string::npos) << prefs.output;
    EXPECT_EQ(prefs.output.find("Time_Stage4=5999"), std::string::npos) << prefs.output;
    // The recorded line is a clean run: rank S or better (the extra stage asks S of it).
    const bool topRanks = prefs.output.find("Rank_Stage4=3") != std::string::npos ||
                          prefs.output.find("Rank_Stage4=4") != std::string::npos;
    EXPECT_TRUE(topRanks) << prefs.output;
}

}  // namespace
