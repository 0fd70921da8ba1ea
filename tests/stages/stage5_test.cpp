// The extra stage as a player meets it: its layout holds together (stage number, coins worth a
// point each, five checkpoints counted right, three keys for two locks, enemies that come back
// after a fall, a route for the autoplay bot to the goal), and the recorded clear replays through
// the game itself, headless, over the whole course to the goal with rank S and its records saved.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/bot_route.h"
#include "core/stage_data.h"
#include "engine/store.h"
#include "engine/world.h"
#include "player/breakable_block.h"
#include "player/check_point.h"
#include "support/test_support.h"

namespace {

// The layout on its own, loaded but not started: only what the content says is checked.
struct Stage5Layout {
    testing_support::TempDir saveFolder;
    eng::World world;
    Stage5Layout() {
        auto store = std::make_shared<eng::Store>();
        store->open(saveFolder.path());
        world.setStore(store);
        world.setContent(testing_support::sourceContent());
        EXPECT_TRUE(world.loadSceneNow("Stage5"));
    }
};

bool underReviveObjects(const eng::GameObject& o) {
    for (const eng::GameObject* p = o.parent(); p; p = p->parent())
        if (p->name == "ReviveObjects") return true;
    return false;
}

TEST(Stage5Course, TheLayoutIsTheExtraStageWithItsCheckpointsAndCoinsCounted) {
    Stage5Layout f;
    auto data = f.world.find("StageData");
    ASSERT_TRUE(data);
    EXPECT_EQ(data->getComponent<StageData>()->stageNum, 5);
    EXPECT_EQ(data->getComponent<StageData>()->timeLimit, 300);
    EXPECT_FLOAT_EQ(data->getComponent<StageData>()->coinScoreRate, 1.f);
    const int total = 5;
    float lastX = -1000;
    for (int n = 1; n <= total; ++n) {
        auto flag = f.world.find("CheckPoint (" + std::to_string(n) + ")");
        ASSERT_TRUE(flag) << n;
        auto cp = flag->getComponent<CheckPoint>();
        EXPECT_EQ(cp->checkPointNum, n);
        EXPECT_EQ(cp->totalCheckPointNum, total);
        EXPECT_GT(flag->transform.position().x, lastX) << "checkpoints in the course's order";
        lastX = flag->transform.position().x;
    }
    EXPECT_FALSE(f.world.find("CheckPoint (6)"));
    // The rank thresholds in GameManager.yaml are worked out from these: 147 + 7 x 10 = 217.
    EXPECT_EQ(f.world.findWithTag("Coin").size(), 147u);
    EXPECT_EQ(f.world.findWithTag("BigCoin").size(), 7u);
}

// Each lock asks for the keys met before it, none to spare; keys and locks stay as they are after
// a fall (a key is kept, a broken gate stays open), while the chasing enemies go home.
TEST(Stage5Course, EachLockHasItsKeysBeforeItAndTheEnemiesComeBack) {
    Stage5Layout f;
    struct Lock {
        const char* name;
        int keys;
        float keysAfterX;  // the lock's keys lie between this and the lock
    } locks[] = {{"LockedBlock (1)", 1, 0}, {"LockedBlock (2)", 2, 64}};
    int keyNumber = 1;
    for (const Lock& l : locks) {
        SCOPED_TRACE(l.name);
        auto lock = f.world.find(l.name);
        ASSERT_TRUE(lock);
        auto block = lock->getComponent<BreakableBlock>();
        ASSERT_NE(block, nullptr);
        EXPECT_TRUE(block->needKey);
        EXPECT_EQ(block->needKeyCount, l.keys);
        EXPECT_FALSE(underReviveObjects(*lock));
        for (int k = 0; k < l.keys; ++k, ++keyNumber) {
            auto key = f.world.find("Key (" + std::to_string(keyNumber) + ")");
            ASSERT_TRUE(key) << keyNumber;
            EXPECT_GT(key->transform.position().x, l.keysAfterX) << keyNumber;
            EXPECT_LT(key->transform.position().x, lock->transform.position().x) << keyNumber;
            EXPECT_FALSE(underReviveObjects(*key)) << keyNumber;
        }
    }
    EXPECT_FALSE(f.world.find("Key (" + std::to_string(keyNumber) + ")"));
    for (int n = 1; n <= 3; ++n) {
        auto enemy = f.world.find("Enemy (" + std::to_string(n) + ")");
        ASSERT_TRUE(enemy) << n;
        EXPECT_TRUE(underReviveObjects(*enemy)) << n;
    }

    auto route = f.world.find("BotRoute");
    ASSERT_TRUE(route);
    const auto& points = route->getComponent<BotRoute>()->points;
    ASSERT_GE(points.size(), 3u);
    auto goal = f.world.find("Goal");
    ASSERT_TRUE(goal);
    EXPECT_NEAR(points.back().x, goal->transform.position().x, 1.0f);
    EXPECT_NEAR(points.back().y, goal->transform.position().y, 1.0f);
}

TEST(Stage5Course, TheRecordedInputClearsTheStage) {
    testing_support::TempDir save;
    const std::string input =
        std::string(CHARGEBALL_SOURCE_DIR) + "/tests/replays/stage5-clear.txt";
    auto run = testing_support::runGame({"--headless", "--scene", "Stage5", "--input", input,
                                         "--frames", "5100", "--save-dir", save.path()});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output.find("[error]"), std::string::npos) << run.output;
    auto prefs = testing_support::runGame({"--print-prefs", "--save-dir", save.path()});
    EXPECT_NE(prefs.output.find("ClearStage=5"), std::string::npos) << prefs.output;
    // The best time is saved in whole seconds, under the 5999 of a stage never cleared.
    const auto at = prefs.output.find("Time_Stage5=");
    ASSERT_NE(at, std::string::npos) << prefs.output;
    EXPECT_LT(std::stoi(prefs.output.substr(at + 12)), 5999) << prefs.output;
    // The recorded line is a clean run: rank S or better.
    const bool topRanks = prefs.output.find("Rank_Stage5=3") != std::string::npos ||
                          prefs.output.find("Rank_Stage5=4") != std::string::npos;
    EXPECT_TRUE(topRanks) << prefs.output;
}

}  // namespace
