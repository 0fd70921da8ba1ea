// The fourth stage, outer space, beyond what every stage holds to: the boss is ready to come
// back after a fall, the locked gate and its key stay as they are, and the boss guards the goal:
// its crown is the key of the goal's gate, and the recorded clear beats it before the goal.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/physics/body_components.h"
#include "engine/scene/world.h"
#include "player/breakable_block.h"
#include "player/check_point.h"
#include "stage_layout.h"
#include "stage_objects/boss_area.h"
#include "stage_objects/enemy_boss.h"
#include "support/in_game_scene.h"
#include "support/test_support.h"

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

// The world box of a scenery block: its collider's size times its scale, around its place.
struct Extent {
    float left, right, bottom, top;
};
Extent extentOf(const eng::GameObject& o) {
    const auto* box = o.getComponent<eng::BoxCollider2D>().get();
    const eng::Vec3 at = o.transform.position(), scale = o.transform.localScale;
    const float hw = box->size.x * scale.x / 2, hh = box->size.y * scale.y / 2;
    return {at.x - hw, at.x + hw, at.y - hh, at.y + hh};
}

// From the summit's floor to the arena's roof the goal's wall and its locked gate stand between
// the boss and the goal, with no way round; what the boss leaves is a key, and the stage's only
// other key is the first gate's, so the goal's gate opens only to the boss's crown.
TEST(Stage4Space, TheGoalStandsBehindAGateThatOnlyTheBossOpens) {
    StageLayout f("Stage4");
    ASSERT_TRUE(f.loaded);
    auto floor = f.world.find("Summit"), roof = f.world.find("ArenaRoof");
    auto wall = f.world.find("GoalWall"), gate = f.world.find("GoalGate");
    auto end = f.world.find("EndWall"), goal = f.world.find("Goal"), boss = f.world.find("Boss");
    for (const auto* o : {&floor, &roof, &wall, &gate, &end, &goal, &boss}) ASSERT_TRUE(*o);
    const Extent summit = extentOf(*floor), top = extentOf(*roof), w = extentOf(*wall),
                 g = extentOf(*gate), far = extentOf(*end);
    EXPECT_LE(g.bottom, summit.top) << "no gap under the gate";
    EXPECT_GE(g.top, w.bottom) << "no gap between the gate and the wall";
    EXPECT_GE(w.top, top.bottom) << "no gap over the wall";
    EXPECT_LE(far.left, top.right) << "the roof reaches the far wall";
    EXPECT_GE(far.top, top.bottom);
    const float goalX = goal->transform.position().x, bossX = boss->transform.position().x;
    EXPECT_LT(bossX, g.left);
    EXPECT_GT(goalX, g.right);
    EXPECT_LT(goalX, far.left);

    auto lock = gate->getComponent<BreakableBlock>();
    EXPECT_TRUE(lock->needKey);
    EXPECT_EQ(lock->needKeyCount, 1);
    eng::ObjectRef drop =
        f.world.instantiate(boss->getComponent<Enemy_Boss>()->dropItem, {0, 0, 0});
    ASSERT_TRUE(drop);
    EXPECT_TRUE(drop->compareTag("Key")) << "the boss's drop is what opens the gate";
    EXPECT_EQ(f.world.findWithTag("Key").size(), 2u) << "the first gate's key and the drop";
}

// Rammed at full speed from the arena, the goal's gate holds without a key (the goal stays out
// of reach and play goes on); with the crown in hand it breaks and the ram goes on into the goal.
TEST(Stage4Space, TheGoalsGateBreaksOnlyWithAKeyInHand) {
    struct Case {
        int keys;
        bool opens;
    };
    for (const Case c : {Case{0, false}, Case{1, true}}) {
        SCOPED_TRACE("keys " + std::to_string(c.keys));
        InGameScene s;
        ASSERT_TRUE(s.world.loadSceneNow("InGame") && s.world.loadSceneNow("Stage4", true));
        s.flow = StageManager::Instance().get();
        s.startPlaying();
        ASSERT_TRUE(s.flow->isPlayable);
        s.flow->keyCount = c.keys;
        eng::GameObject& ball = s.object("Player");
        ball.transform.setPosition({350, 53.5f, 0});
        ball.getComponent<eng::Rigidbody2D>()->setVelocity({40, 0});
        s.run(60);
        EXPECT_EQ(s.shown("GoalGate"), !c.opens);
        EXPECT_EQ(s.shown("Goal"), !c.opens);
        EXPECT_EQ(s.flow->isPlayable, !c.opens) << "the goal closes play";
        EXPECT_EQ(s.flow->keyCount, 0);
    }
}

// The boss chases the ball wherever it is in its arena and pushes what it meets. Pressed against
// the goal's gate (or the wall above it) the ball would be held there by friction under any
// launch, so the arena ends short of them: a ball touching them is out of it, and the boss,
// stopped where the ball left, stands more than the ball's width from them.
TEST(Stage4Space, TheArenaEndsShortOfTheGoalsGateAndWall) {
    StageLayout f("Stage4");
    ASSERT_TRUE(f.loaded);
    eng::GameObject* arena = nullptr;
    for (const auto& o : f.world.allObjects())
        if (o->getComponent<BossArea>()) arena = o.get();
    auto gate = f.world.find("GoalGate"), wall = f.world.find("GoalWall");
    ASSERT_TRUE(arena && gate && wall);
    eng::ObjectRef ball = f.world.instantiate(eng::TemplateRef{"Player"}, {0, 0, 0});
    ASSERT_TRUE(ball);
    const float ballSize = 2 * ball->getComponent<eng::CircleCollider2D>()->radius;
    const float arenaRight = extentOf(*arena).right;
    for (const auto* o : {&gate, &wall})
        EXPECT_GT(extentOf(**o).left - arenaRight, ballSize) << (*o)->name;
}

// Where the boss, one hit from bursting, presses the ball: driven along the floor to the goal's
// gate (where the bot was once held fast, until the arena ended short of it), and pressed to the
// floor from straight above. Either way a full-charge launch, up or sideways and up, gets the
// ball away.
TEST(Stage4Space, ABallPressedByTheBossGetsAwayAtFullCharge) {
    struct Case {
        const char* name;
        eng::Vec3 ball, boss;  // the boss is placed where it comes on from
        eng::Vec2 drag;        // pixels from the press
        bool bossStops;        // the ball ends up out of the arena
    };
    const Case cases[] = {
        {"driven to the gate", {361, 52.6f, 0}, {356, 58, 0}, {0, 200}, true},
        {"pressed down from above", {352, 52.6f, 0}, {352, 55, 0}, {-180, 90}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InGameScene s;
        ASSERT_TRUE(s.world.loadSceneNow("InGame") && s.world.loadSceneNow("Stage4", true));
        s.flow = StageManager::Instance().get();
        s.startPlaying();
        ASSERT_TRUE(s.flow->isPlayable);
        eng::GameObject& ball = s.object("Player");
        auto& boss = s.component<Enemy_Boss>("Boss");
        boss.HP = 1;
        boss.transform().localScale = boss.defaultScale * 0.52f;
        boss.transform().setPosition(c.boss);
        ball.transform.setPosition(c.ball);
        s.runSeconds(4);  // the boss comes on and presses the ball
        EXPECT_EQ(boss.stoking, !c.bossStops);
        const eng::Vec3 before = ball.transform.position();
        const eng::Vec2 press{640, 300};
        s.world.input().pointerDown(press);
        s.run(1);
        s.world.input().pointerMove(press + c.drag);
        s.run(40);  // a full charge
        s.world.input().pointerUp(press + c.drag);
        s.run(15);
        EXPECT_GT((ball.transform.position() - before).length(), 3.f)
            << "from (" << before.x << ", " << before.y << ")";
    }
}

// The bot's clear, recorded in tests/replays, replayed headless: the boss is beaten before the
// ball breaks into the goal.
TEST(Stage4Space, TheRecordedClearBeatsTheBossBeforeTheGoal) {
    NEEDS_PROCESSES_AND_THREADS();
    testing_support::TempDir save;
    const std::string input =
        std::string(CHARGEBALL_SOURCE_DIR) + "/tests/replays/stage4-clear.txt";
    auto run =
        testing_support::runGame({"--headless", "--scene", "Stage4", "--input", input, "--frames",
                                  "6300", "--save-dir", save.path(), "--verbose"});
    ASSERT_EQ(run.status, 0) << run.output;
    const size_t defeated = run.output.find("boss: defeated");
    const size_t goal = run.output.find("player: breaks into the goal");
    ASSERT_NE(defeated, std::string::npos) << run.output;
    ASSERT_NE(goal, std::string::npos) << run.output;
    EXPECT_LT(defeated, goal);
}

}  // namespace
