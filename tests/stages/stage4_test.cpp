// The fourth stage, outer space, beyond what every stage holds to: the boss is ready to come
// back after a fall, and the locked gate and its key stay as they are.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/scene/world.h"
#include "player/breakable_block.h"
#include "player/check_point.h"
#include "stage_layout.h"
#include "stage_objects/enemy_boss.h"

namespace {

TEST(Stage4Space, TheBossComesBackWithTheRest) {
    StageLayout f("Stage4");
    ASSERT_TRUE(f.loaded);
    auto boss = f.world.find("Boss");
    ASSERT_TRUE(boss);
    ASSERT_NE(boss->parent(), nullptr);
    EXPECT_EQ(boss->parent()->name, "ReviveObjects");
    EXPECT_GT(boss->getComponent<Enemy_Boss>()->defaultScale.x, 0.f) << "a boss of size zero";
}

// The key is kept through a fall and the gate stays open once broken, so neither may be among
// the things a respawn brings back; the fourth checkpoint sits between them, so a fall after
// the key comes back in front of the gate.
TEST(Stage4Space, TheGateAndItsKeyStayAsTheyAreAfterAFall) {
    StageLayout f("Stage4");
    ASSERT_TRUE(f.loaded);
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
        EXPECT_FALSE(underReviveObjects(*o)) << o->name;
    EXPECT_LT(key->transform.position().x, flag->transform.position().x);
    EXPECT_LT(flag->transform.position().x, gate->transform.position().x);
}

}  // namespace
