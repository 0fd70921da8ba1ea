// The first stage, the meadow, as a player meets it: its layout holds together (stage number,
// coins worth a point each, checkpoints counted right, a bot route that ends at the goal), and
// the recorded clear replays through the game itself, headless, over the slopes and the pillars
// to the goal with the records saved and rank S earned.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/bot_route.h"
#include "core/stage_data.h"
#include "engine/store.h"
#include "engine/world.h"
#include "player/check_point.h"
#include "support/test_support.h"

namespace {

// The layout on its own, loaded but not started: only what the content says is checked.
struct Stage1Layout {
    testing_support::TempDir saveFolder;
    eng::World world;
    Stage1Layout() {
        auto store = std::make_shared<eng::Store>();
        store->open(saveFolder.path());
        world.setStore(store);
        world.setContent(testing_support::sourceContent());
        EXPECT_TRUE(world.loadSceneNow("Stage1"));
    }
};

// The value of `Key=...` in the printed saved values, or -1.
int savedValue(const std::string& prefs, const std::string& key) {
    const size_t at = prefs.find("\n" + key + "=");
    if (at == std::string::npos) return -1;
    return std::stoi(prefs.substr(at + key.size() + 2));
}

TEST(PlayerStage1, TheLayoutIsTheFirstStageWithItsCheckpointsAndPickupsCounted) {
    Stage1Layout f;
    auto data = f.world.find("StageData");
    ASSERT_TRUE(data);
    EXPECT_EQ(data->getComponent<StageData>()->stageNum, 1);
    EXPECT_FLOAT_EQ(data->getComponent<StageData>()->coinScoreRate, 1.f);
    const int total = 4;
    for (int n = 1; n <= total; ++n) {
        auto flag = f.world.find("CheckPoint (" + std::to_string(n) + ")");
        ASSERT_TRUE(flag) << n;
        auto cp = flag->getComponent<CheckPoint>();
        EXPECT_EQ(cp->checkPointNum, n);
        EXPECT_EQ(cp->totalCheckPointNum, total);
    }
    EXPECT_FALSE(f.world.find("CheckPoint (5)"));
    // 82 coins and 4 big coins: 122 coins' worth, which the rank thresholds count on.
    const struct {
        const char* tag;
        size_t count;
    } pickups[] = {{"Coin", 82}, {"BigCoin", 4}, {"Key", 1}, {"Goal", 1}};
    for (const auto& p : pickups) EXPECT_EQ(f.world.findWithTag(p.tag).size(), p.count) << p.tag;
}

TEST(PlayerStage1, TheBotRouteEndsAtTheGoalAndBrakesOnlyAtItsOwnSpots) {
    Stage1Layout f;
    auto route = f.world.find("BotRoute");
    ASSERT_TRUE(route);
    const auto& bot = *route->getComponent<BotRoute>();
    ASSERT_GE(bot.points.size(), 3u);
    auto goal = f.world.find("Goal");
    ASSERT_TRUE(goal);
    EXPECT_NEAR(bot.points.back().x, goal->transform.position().x, 1.0f);
    EXPECT_NEAR(bot.points.back().y, goal->transform.position().y, 1.0f);
    for (int b : bot.brakeAt) {
        EXPECT_GE(b, 0);
        EXPECT_LT(b, static_cast<int>(bot.points.size()));
    }
}

TEST(PlayerStage1, TheRecordedInputClearsTheStageWithRankS) {
    testing_support::TempDir save;
    const std::string input =
        std::string(CHARGEBALL_SOURCE_DIR) + "/tests/replays/stage1-clear.txt";
    auto run = testing_support::runGame({"--headless", "--scene", "Stage1", "--input", input,
                                         "--frames", "3600", "--save-dir", save.path()});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output.find("[error]"), std::string::npos) << run.output;
    auto prefs = testing_support::runGame({"--print-prefs", "--save-dir", save.path()});
    EXPECT_EQ(savedValue(prefs.output, "ClearStage"), 1) << prefs.output;
    const int seconds = savedValue(prefs.output, "Time_Stage1");
    EXPECT_GT(seconds, 0) << prefs.output;
    EXPECT_LT(seconds, 5999) << prefs.output;
    // The recorded line is a clean run: rank S or better (the extra stage asks S of it).
    EXPECT_GE(savedValue(prefs.output, "Rank_Stage1"), 3) << prefs.output;
}

}  // namespace
