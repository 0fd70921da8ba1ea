// The third stage, the stormy sky, as a player meets it: the recorded clear replays through the
// game itself, headless, past the thunder clouds, the wind and the chasing puffs, through the
// block wall and the locked door, up the speed block and into the headwind, to the goal, and
// earns rank S or better; and the layout holds what the sky teaches.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/bot_route.h"
#include "core/stage_data.h"
#include "engine/world.h"
#include "player/breakable_block.h"
#include "player/check_point.h"
#include "player/speed_block.h"
#include "stage_objects/enemy.h"
#include "stage_objects/wind_maker.h"
#include "support/test_support.h"

namespace {

// The value saved under `key` in a --print-prefs listing, or -1 when it is not there.
int savedValue(const std::string& prefs, const std::string& key) {
    const auto at = prefs.find(key + "=");
    return at == std::string::npos ? -1 : std::stoi(prefs.substr(at + key.size() + 1));
}

TEST(Stage3Sky, TheRecordedInputClearsTheWholeSkyWithRankS) {
    testing_support::TempDir save;
    const std::string input =
        std::string(CHARGEBALL_SOURCE_DIR) + "/tests/replays/stage3-clear.txt";
    auto run = testing_support::runGame({"--headless", "--scene", "Stage3", "--input", input,
                                         "--frames", "3700", "--save-dir", save.path()});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output.find("[error]"), std::string::npos) << run.output;
    auto prefs = testing_support::runGame({"--print-prefs", "--save-dir", save.path()});
    EXPECT_EQ(savedValue(prefs.output, "ClearStage"), 3) << prefs.output;
    const int seconds = savedValue(prefs.output, "Time_Stage3");
    EXPECT_GE(seconds, 0) << prefs.output;
    EXPECT_LT(seconds, 5999) << prefs.output;
    // The run flies the coin lines: most of the coins are on its way.
    EXPECT_GE(savedValue(prefs.output, "Jem_Stage3"), 120) << prefs.output;
    // The recorded run is a clean clear, the reference for rank S (0 C .. 3 S, 4 SS).
    EXPECT_GE(savedValue(prefs.output, "Rank_Stage3"), 3) << prefs.output;
}

class Stage3Layout : public ::testing::Test {
  protected:
    void SetUp() override {
        world.setContent(testing_support::sourceContent());
        ASSERT_TRUE(world.loadSceneNow("InGame"));
        ASSERT_TRUE(world.loadSceneNow("Stage3", /*additive=*/true));
        stage = world.find("Stage").get();
        ASSERT_NE(stage, nullptr);
    }
    eng::World world;
    eng::GameObject* stage = nullptr;
};

TEST_F(Stage3Layout, HoldsWhatTheSkyTeachesAndWhatItMixesIn) {
    auto data = world.find("StageData")->getComponent<StageData>();
    ASSERT_TRUE(data);
    EXPECT_EQ(data->stageNum, 3);
    EXPECT_EQ(data->timeLimit, 300);
    EXPECT_FLOAT_EQ(data->coinScoreRate, 1.0f);  // each coin a point

    struct Expect {
        const char* tag;
        size_t atLeast;
    };
    for (const Expect& e :
         {Expect{"ThunderArea", 3}, Expect{"WindBreaker", 3}, Expect{"Coin", 100},
          Expect{"BigCoin", 3}, Expect{"Key", 1}, Expect{"DeadPoint", 8}, Expect{"Goal", 1}}) {
        SCOPED_TRACE(e.tag);
        auto found = world.findWithTag(e.tag);
        EXPECT_GE(found.size(), e.atLeast);
        for (auto& o : found) EXPECT_TRUE(o->isDescendantOf(stage)) << o->name;
    }
    EXPECT_GE(stage->getComponentsInChildren<WindMaker>().size(), 4u);
    EXPECT_GE(stage->getComponentsInChildren<SpeedBlock>().size(), 1u);

    // The blocks of the earlier stages: a wall that breaks, and a door the keys can open.
    int walls = 0, keysNeeded = 0;
    for (auto& block : stage->getComponentsInChildren<BreakableBlock>()) {
        if (block->gameObject()->compareTag("Goal")) continue;
        if (block->needKey)
            keysNeeded += block->needKeyCount;
        else
            ++walls;
    }
    EXPECT_GE(walls, 3);
    EXPECT_GE(keysNeeded, 1);
    EXPECT_LE(keysNeeded, static_cast<int>(world.findWithTag("Key").size()));

    // The chasing puffs go home after every fall, so they live under ReviveObjects.
    auto revive = world.find("ReviveObjects");
    ASSERT_TRUE(revive);
    auto puffs = stage->getComponentsInChildren<Enemy>();
    EXPECT_GE(puffs.size(), 6u);
    for (auto& p : puffs) EXPECT_TRUE(p->gameObject()->isDescendantOf(revive.get()));
}

TEST_F(Stage3Layout, CheckpointsCountUpToTheirTotal) {
    auto checkpoints = stage->getComponentsInChildren<CheckPoint>();
    ASSERT_GE(checkpoints.size(), 2u);
    ASSERT_LE(checkpoints.size(), 5u);
    std::vector<bool> seen(checkpoints.size() + 1, false);
    for (auto& c : checkpoints) {
        EXPECT_EQ(c->totalCheckPointNum, static_cast<int>(checkpoints.size()));
        ASSERT_GE(c->checkPointNum, 1);
        ASSERT_LE(c->checkPointNum, static_cast<int>(checkpoints.size()));
        EXPECT_FALSE(seen[c->checkPointNum]) << "two checkpoints numbered " << c->checkPointNum;
        seen[c->checkPointNum] = true;
    }
}

TEST_F(Stage3Layout, TheBotRouteRunsToTheGoalAndBrakesOnItsOwnSpots) {
    auto route = world.find("BotRoute")->getComponent<BotRoute>();
    ASSERT_TRUE(route);
    ASSERT_GE(route->points.size(), 2u);
    // The spots run from the start cloud (the player starts at the origin) towards the goal.
    EXPECT_GT(route->points.front().x, 0.0f);
    for (size_t i = 1; i < route->points.size(); ++i)
        EXPECT_GT(route->points[i].x, route->points[i - 1].x) << "spot " << i;
    const eng::Vec3 goal = world.find("Goal")->transform.position();
    const eng::Vec2 last = route->points.back();
    EXPECT_LT(std::hypot(last.x - goal.x, last.y - goal.y), 3.0f);
    for (int b : route->brakeAt) {
        EXPECT_GE(b, 0);
        EXPECT_LT(b, static_cast<int>(route->points.size()));
    }
}

}  // namespace
