// The second stage, the coast, as a player meets it: the recorded clear replays through the game
// itself, headless, from the pool and the deep bay over the far coast (the sea tunnel, the
// breakwater, the key well, the double gate, the reef) to the lighthouse goal, and earns rank S or
// better; and the layout holds what the coast teaches.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "app/bot_route.h"
#include "core/stage_data.h"
#include "engine/world.h"
#include "player/breakable_block.h"
#include "player/check_point.h"
#include "player/speed_block.h"
#include "support/test_support.h"

namespace {

// The value saved under `key` in a --print-prefs listing, or -1 when it is not there.
int savedValue(const std::string& prefs, const std::string& key) {
    const auto at = prefs.find(key + "=");
    return at == std::string::npos ? -1 : std::stoi(prefs.substr(at + key.size() + 1));
}

TEST(Stage2Coast, TheRecordedInputClearsTheWholeCoastWithRankS) {
    testing_support::TempDir save;
    const std::string input =
        std::string(CHARGEBALL_SOURCE_DIR) + "/tests/replays/stage2-clear.txt";
    auto run = testing_support::runGame({"--headless", "--scene", "Stage2", "--input", input,
                                         "--frames", "5100", "--save-dir", save.path()});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output.find("[error]"), std::string::npos) << run.output;
    auto prefs = testing_support::runGame({"--print-prefs", "--save-dir", save.path()});
    EXPECT_EQ(savedValue(prefs.output, "ClearStage"), 2) << prefs.output;
    const int seconds = savedValue(prefs.output, "Time_Stage2");
    EXPECT_GE(seconds, 0) << prefs.output;
    EXPECT_LT(seconds, 5999) << prefs.output;
    // The recorded run is a clean clear, the reference for rank S (0 C .. 3 S, 4 SS).
    EXPECT_GE(savedValue(prefs.output, "Rank_Stage2"), 3) << prefs.output;
}

class Stage2Layout : public ::testing::Test {
  protected:
    void SetUp() override {
        world.setContent(testing_support::sourceContent());
        ASSERT_TRUE(world.loadSceneNow("InGame"));
        ASSERT_TRUE(world.loadSceneNow("Stage2", /*additive=*/true));
    }
    eng::World world;
};

TEST_F(Stage2Layout, HoldsWhatTheCoastTeaches) {
    auto data = world.find("StageData")->getComponent<StageData>();
    ASSERT_TRUE(data);
    EXPECT_EQ(data->stageNum, 2);
    EXPECT_FLOAT_EQ(data->coinScoreRate, 1.0f);  // each coin a point

    struct Expect {
        const char* tag;
        size_t atLeast;
    };
    for (const Expect& e :
         {Expect{"Sea", 6}, Expect{"Coin", 100}, Expect{"BigCoin", 4}, Expect{"Key", 4},
          Expect{"CheckPoint", 5}, Expect{"DeadPoint", 3}, Expect{"Goal", 1}})
        EXPECT_GE(world.findWithTag(e.tag).size(), e.atLeast) << e.tag;

    auto stage = world.find("Stage");
    ASSERT_TRUE(stage);
    EXPECT_GE(stage->getComponentsInChildren<SpeedBlock>().size(), 6u);
    // Every gate can be opened: the keys lying about cover what the locked blocks ask for.
    // One gate asks for two keys at once.
    int keysNeeded = 0, mostAtOnce = 0;
    for (auto& block : stage->getComponentsInChildren<BreakableBlock>())
        if (block->needKey) {
            keysNeeded += block->needKeyCount;
            mostAtOnce = std::max(mostAtOnce, block->needKeyCount);
        }
    EXPECT_EQ(mostAtOnce, 2);
    EXPECT_LE(keysNeeded, static_cast<int>(world.findWithTag("Key").size()));
}

TEST_F(Stage2Layout, CheckpointsCountUpToTheirTotal) {
    auto checkpoints = world.find("Stage")->getComponentsInChildren<CheckPoint>();
    ASSERT_FALSE(checkpoints.empty());
    std::vector<bool> seen(checkpoints.size() + 1, false);
    for (auto& c : checkpoints) {
        EXPECT_EQ(c->totalCheckPointNum, static_cast<int>(checkpoints.size()));
        ASSERT_GE(c->checkPointNum, 1);
        ASSERT_LE(c->checkPointNum, static_cast<int>(checkpoints.size()));
        EXPECT_FALSE(seen[c->checkPointNum]) << "two checkpoints numbered " << c->checkPointNum;
        seen[c->checkPointNum] = true;
    }
}

TEST_F(Stage2Layout, TheBotRouteRunsFromTheStartToTheGoal) {
    auto route = world.find("BotRoute")->getComponent<BotRoute>();
    ASSERT_TRUE(route);
    ASSERT_GE(route->points.size(), 2u);
    const eng::Vec2 first = route->points.front();
    EXPECT_LT(std::hypot(first.x, first.y), 1.0f);  // the player starts at the origin
    const eng::Vec3 goal = world.find("Goal")->transform.position();
    const eng::Vec2 last = route->points.back();
    EXPECT_LT(std::hypot(last.x - goal.x, last.y - goal.y), 3.0f);
}

}  // namespace
