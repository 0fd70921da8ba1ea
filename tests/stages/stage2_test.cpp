// The second stage, the coast, beyond what every stage holds to: the layout holds what the
// coast teaches (sea zones, speed blocks, keys, a gate that takes two keys at once).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "app/bot_route.h"
#include "core/stage_data.h"
#include "engine/scene/world.h"
#include "player/breakable_block.h"
#include "player/check_point.h"
#include "player/speed_block.h"
#include "support/test_support.h"

namespace {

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

}  // namespace
