// The extra stage, beyond what every stage holds to: three keys for two locks, each lock's keys
// before it, and enemies that come back after a fall.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/scene/world.h"
#include "player/breakable_block.h"
#include "player/check_point.h"
#include "stage_layout.h"

namespace {

// Each lock asks for the keys met before it, none to spare; keys and locks stay as they are after
// a fall (a key is kept, a broken gate stays open), while the chasing enemies go home.
TEST(Stage5Course, EachLockHasItsKeysBeforeItAndTheEnemiesComeBack) {
    StageLayout f("Stage5");
    ASSERT_TRUE(f.loaded);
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
}

}  // namespace
