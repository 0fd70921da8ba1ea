// The third stage, the stormy sky, beyond what every stage holds to: the layout holds what the
// sky teaches (thunder clouds, wind makers and fences, chasing puffs that come back after a fall)
// and what it mixes in from the earlier stages (a wall to break, a locked door, a speed block).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/bot_route.h"
#include "core/stage_data.h"
#include "engine/scene/world.h"
#include "player/breakable_block.h"
#include "player/check_point.h"
#include "player/speed_block.h"
#include "stage_objects/enemy.h"
#include "stage_objects/wind_maker.h"
#include "support/test_support.h"

namespace {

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

}  // namespace
