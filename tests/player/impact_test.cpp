// Impacts of the ball's sensor: breaking at exactly the breaking speed and not below, locked
// blocks and keys, the shake of each kind of impact, the buzz a tenth of a second after a
// break, the boss's hit rule, the goal ending the stage, and the dead zones.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/render/text_mesh.h"
#include "player/breakable_block.h"
#include "player/camera_move.h"
#include "player/dead_point.h"
#include "player/touch_object_body.h"
#include "player_world.h"
#include "stage_objects/enemy_boss.h"

namespace {

// Plays single impacts at a chosen speed and checks what the sensor does to the thing hit, the
// stage, the camera and the device. The helper hit stands in for the physics: it sets the measured
// speed and hands the sensor one contact, with the target parked away from the ball. Consequences
// that come later, such as the buzz, the end of a shake or the fading of words, are then read
// after counted frames. One test throws the ball for real, to check that sensor and physics agree.
// Dead zones are tested through their own trigger handlers.
struct ImpactWorld : PlayerWorld {
    CameraMove& camera() { return *object("Main Camera").getComponent<CameraMove>(); }

    // The sensor meets `target` with the ball at `speed` (the last frame's measure).
    void hit(eng::GameObject& target, float speed) {
        // Has to be set before the contact is handed over and with no frame in between, since a
        // frame measures the speed again from the body.
        sensor->currentSpeed = speed;
        eng::Contact c;
        c.other = &target;
        c.otherCollider = target.getComponent<eng::Collider2D>().get();
        sensor->onTriggerEnter(c);
    }

    // The largest shake offset seen over the next 0.3 s.
    float largestShake() {
        // Starts from the present offset, because Shake sets the first one at once, before any
        // frame has run.
        float largest =
            std::max(std::fabs(camera().shakeOffset.x), std::fabs(camera().shakeOffset.y));
        // 18 frames are 0.3 s, a little more than the shake's 0.25 s, so the offset is back at
        // zero when the loop ends.
        for (int i = 0; i < 18; ++i) {
            world.frame();
            // Each axis is taken by itself, since the strength of a shake bounds x and y
            // separately and not the length of the offset.
            largest = std::max(
                {largest, std::fabs(camera().shakeOffset.x), std::fabs(camera().shakeOffset.y)});
        }
        return largest;
    }
};

TEST(PlayerImpact, ABlockBreaksAtExactlyTheBreakingSpeedAndNotBelow) {
    for (float speed : {19.99f, 20.0f}) {
        ImpactWorld w;
        // The two speeds in the loop lie on either side of the limit only if it is 20, so another
        // value stops the test here.
        ASSERT_FLOAT_EQ(w.sensor->breakingSpeed, 20);
        eng::GameObject& block = w.spawn("BreakableBlock", {0, 40});
        w.hit(block, speed);
        const bool breaks = speed >= 20;
        EXPECT_EQ(block.activeSelf(), !breaks) << speed;
        EXPECT_EQ(w.plays("SE_CRUSH"), breaks ? 1 : 0) << speed;
        // Both sides are truth values: the offset must be zero exactly when the block holds.
        EXPECT_EQ(w.camera().shakeOffset == eng::Vec3(), !breaks) << speed;
        EXPECT_EQ(static_cast<bool>(w.world.find("BlockBreakEffect")), breaks) << speed;
        EXPECT_EQ(w.sensor->isInvoking("Vibrate"), breaks) << speed;
    }
}

TEST(PlayerImpact, TheBreakEffectStaysThreeSeconds) {
    ImpactWorld w;
    eng::GameObject& block = w.spawn("BreakableBlock", {3, 40});
    w.hit(block, 30);
    // Kept as an ObjectRef because it is asked again after the effect is gone, when it must read
    // as false.
    eng::ObjectRef effect = w.world.find("BlockBreakEffect");
    ASSERT_TRUE(effect);
    EXPECT_EQ(effect->transform.position(), eng::Vec3(3, 40, 0));
    // 178 frames are 2.97 s and 182 are 3.03 s, on either side of the three seconds.
    w.frames(178);
    EXPECT_TRUE(effect);
    w.frames(4);
    EXPECT_FALSE(effect);
}

struct LockCase {
    int need;
    int held;
    bool breaks;
    // Keys are spent only by a break, and only as many as needed: 3 held and 2 needed leave 1,
    // while 1 held and 2 needed stays 1.
    int left;
};

class PlayerLockedBlock : public testing::TestWithParam<LockCase> {};

TEST_P(PlayerLockedBlock, BreaksOnlyWithEnoughKeysAndUsesThemUp) {
    const LockCase c = GetParam();
    ImpactWorld w;
    eng::GameObject& block = w.spawn("LockedBlock", {0, 40});
    block.getComponent<BreakableBlock>()->needKeyCount = c.need;
    w.stage().keyCount = c.held;
    // Twice the breaking speed, so the outcome hangs on the keys alone.
    w.hit(block, 40);
    EXPECT_EQ(block.activeSelf(), !c.breaks);
    EXPECT_EQ(w.stage().keyCount, c.left);
    EXPECT_EQ(w.plays("SE_CRUSH"), c.breaks ? 1 : 0);
    // The key icons show what is left.
    if (c.breaks) {
        // Asked only after a break, because the count was written straight into the stage above,
        // without the pickup that draws the icons.
        EXPECT_EQ(static_cast<bool>(w.world.find("Key1")), c.left >= 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, PlayerLockedBlock,
                         testing::Values(LockCase{2, 1, false, 1}, LockCase{2, 2, true, 0},
                                         LockCase{2, 3, true, 1}, LockCase{1, 0, false, 0}));

struct ShakeCase {
    const char* templateName;
    float magnitude;
};

class PlayerImpactShake : public testing::TestWithParam<ShakeCase> {};

TEST_P(PlayerImpactShake, HasTheStrengthOfTheThingHit) {
    const ShakeCase c = GetParam();
    ImpactWorld w;
    // Shake offsets are random. The fixed seed makes the lower bound below repeatable, but a
    // change in how many numbers are drawn can shift the result.
    eng::Random::global().seed(7);
    eng::GameObject& target = w.spawn(c.templateName, {0, 40});
    // Lets the locked block break; without a key it would hold.
    w.stage().keyCount = 1;
    w.hit(target, 40);
    w.world.time().timeScale = 1;  // the goal slows the game down; the shake is timed at speed
    const float largest = w.largestShake();
    EXPECT_LE(largest, c.magnitude + 1e-5);
    // The bounds keep the two strengths apart: a shake of 0.8 must exceed 0.64, which one of 0.5
    // can't reach.
    EXPECT_GT(largest, 0.8f * c.magnitude);
    EXPECT_EQ(w.camera().shakeOffset, eng::Vec3()) << "a shake lasts 0.25 s";
}

INSTANTIATE_TEST_SUITE_P(Table, PlayerImpactShake,
                         testing::Values(ShakeCase{"BreakableBlock", 0.8f},
                                         ShakeCase{"LockedBlock", 0.5f}, ShakeCase{"Goal", 0.5f},
                                         ShakeCase{"Boss", 0.5f}));

TEST(PlayerImpact, TheDeviceBuzzesATenthOfASecondAfterABreak) {
    // Created before the world so that it is already listening when the buzz is logged.
    eng::log::Capture log;
    ImpactWorld w;
    eng::GameObject& block = w.spawn("BreakableBlock", {0, 40});
    w.hit(block, 25);
    // 5 frames are 0.083 s, too early; the two after them make 0.117 s, past the delay of 0.1 s.
    w.frames(5);
    EXPECT_FALSE(log.contains("vibrate 20 ms"));
    w.frames(2);
    EXPECT_EQ(log.count("vibrate 20 ms"), 1u);
}

struct BossCase {
    int hp;
    bool muteki;
    int hpAfter;
    bool mutekiAfter;
    bool dead;
    int crushes;
};

class PlayerBossHit : public testing::TestWithParam<BossCase> {};

TEST_P(PlayerBossHit, FollowsTheHitRule) {
    const BossCase c = GetParam();
    eng::log::Capture log;
    ImpactWorld w;
    eng::GameObject& bossObject = w.spawn("Boss", {0, 40});
    // Gives the boss its first frame before HP and muteki are written, so that nothing it sets up
    // then can replace the values of the case.
    w.frames(1);
    auto boss = bossObject.getComponent<Enemy_Boss>();
    boss->HP = c.hp;
    boss->muteki = c.muteki;
    w.hit(bossObject, 30);
    EXPECT_EQ(boss->HP, c.hpAfter);
    EXPECT_EQ(boss->muteki, c.mutekiAfter);
    EXPECT_EQ(boss->dead, c.dead);
    EXPECT_EQ(w.plays("SE_CRUSH"), c.crushes);
    EXPECT_TRUE(bossObject.activeSelf()) << "a hit boss is not hidden";
    // Ten frames are 0.17 s, longer than the delay of a block's buzz, so a buzz started by the hit
    // would be in the log by now.
    w.frames(10);
    EXPECT_FALSE(log.contains("vibrate")) << "a boss hit does not buzz";
}

// A hit that counts takes one HP and turns muteki on, and with muteki already on nothing changes.
// At 1 HP the boss is marked dead with its HP left at 1; at 0 a further hit does nothing.
INSTANTIATE_TEST_SUITE_P(Table, PlayerBossHit,
                         testing::Values(BossCase{3, false, 2, true, false, 1},
                                         BossCase{2, false, 1, true, false, 1},
                                         BossCase{3, true, 3, true, false, 0},  // invincible
                                         // Its own death: its first burst crashes, not the hit.
                                         BossCase{1, false, 1, true, true, 1},
                                         BossCase{0, false, 0, false, false, 0}));

TEST(PlayerImpact, ASlowBossHitDoesNothing) {
    ImpactWorld w;
    eng::GameObject& bossObject = w.spawn("Boss", {0, 40});
    w.frames(1);
    auto boss = bossObject.getComponent<Enemy_Boss>();
    boss->HP = 3;
    w.hit(bossObject, 19);
    // Both values are checked, since a hit that counts changes HP and muteki together.
    EXPECT_EQ(boss->HP, 3);
    EXPECT_FALSE(boss->muteki);
}

TEST(PlayerImpact, TheGoalRammedFastEndsTheStageAndSlowlyDoesNothing) {
    ImpactWorld w;
    eng::GameObject& goal = w.spawn("Goal", {0, 40});
    w.stage().time = 42.5f;
    // The slow hit comes first and on the same goal, so it also shows that the goal can still be
    // broken afterwards. The cue it gives is checked in PlayerSpeedGateCue.
    w.hit(goal, 19.9f);
    EXPECT_TRUE(goal.activeSelf());
    EXPECT_TRUE(w.stage().isPlayable);
    w.hit(goal, 20);
    EXPECT_FALSE(goal.activeSelf());
    EXPECT_FALSE(w.stage().isPlayable) << "the stage flow has ended the attempt";
    // The stage clock at the moment of the hit is what becomes the result.
    EXPECT_FLOAT_EQ(w.stage().resultTime, 42.5f);
    EXPECT_TRUE(w.world.find("GoalBreakEffect"));
}

TEST(PlayerImpact, TheSpeedIsMeasuredEveryFrame) {
    ImpactWorld w;
    w.rb->setVelocity({3, 4});
    w.frames(1);
    // The length of (3, 4) is 5, so the measure is the speed along the path and not one component
    // of it.
    EXPECT_NEAR(w.sensor->currentSpeed, 5, 1e-4);
}

// The real thing: the ball thrown at a block through the physics, sensor and all. A fast ball
// smashes through and flies on (the full launch is 40 units/s); a slow one bounces back.
TEST(PlayerImpact, ABallThrownAtABlockBreaksItOnlyWhenFast) {
    for (float speed : {12.0f, 25.0f, 40.0f, 60.0f}) {
        ImpactWorld w;
        eng::GameObject& block = w.spawn("BreakableBlock", {8, 0});
        w.rb->setVelocity({speed, 0});
        // 45 frames are 0.75 s, in which even the slowest ball would cover 9 units, enough to
        // reach the block at 8.
        w.frames(45);
        const bool breaks = speed >= 20;
        EXPECT_EQ(block.activeSelf(), !breaks) << speed;
        EXPECT_EQ(w.player->transform.position().x > 8, breaks) << speed;
        // For a breaking hit the block must be gone before the solid body can bounce off it;
        // otherwise the ball would be flying back.
        EXPECT_EQ(w.rb->velocity().x > 0, breaks) << speed;
    }
}

TEST(PlayerImpact, ADeadZoneSendsOnlyThePlayerBack) {
    ImpactWorld w;
    eng::GameObject& zone = w.spawn("DeadZone", {0, 40});
    eng::GameObject& coin = w.spawn("Coin", {5, 40});
    auto dead = zone.getComponent<DeadPoint>();
    eng::Contact other;
    other.other = &coin;
    // The coin goes first, while the stage is untouched, so a silent zone here can't be the result
    // of an attempt that has already ended.
    dead->onTriggerEnter(other);
    EXPECT_EQ(w.plays("SE_DEATH"), 0);
    EXPECT_TRUE(w.stage().isPlayable);
    eng::Contact ball;
    ball.other = w.player;
    dead->onTriggerEnter(ball);
    EXPECT_EQ(w.plays("SE_DEATH"), 1) << "the stage flow's respawn has begun";
    EXPECT_FALSE(w.stage().isPlayable);
    EXPECT_FALSE(w.player->activeSelf());
}

TEST(PlayerImpact, AThingWithATouchObjectBodyVanishesInADeadZone) {
    ImpactWorld w;
    eng::GameObject& zone = w.spawn("DeadZone", {0, 40});
    eng::GameObject& coin = w.spawn("Coin", {5, 40});
    eng::GameObject& faller = w.world.createObject("Faller");
    auto& body = faller.addComponent<TouchObject_body>();
    eng::Contact c;
    c.other = &coin;
    body.onTriggerEnter(c);
    // The faller reacts to what it touches: a coin leaves it alone, and the same handler given a
    // dead zone asks for its destruction.
    EXPECT_FALSE(faller.destroyRequested());
    c.other = &zone;
    body.onTriggerEnter(c);
    EXPECT_TRUE(faller.destroyRequested());
}

}  // namespace

namespace {

// A speed gate met too slowly answers with a bump and "もっと はやく！" rising from the spot,
// once per approach; a breaking hit, or a slow one on a plain block, gives no cue.
struct CueCase {
    const char* gate;
    float speed;
    // With too little speed the keys make no difference: the locked block gives the cue with one
    // key and with none.
    int keys;
    bool cue;
};

class PlayerSpeedGateCue : public testing::TestWithParam<CueCase> {};

TEST_P(PlayerSpeedGateCue, ComesOnASlowHitOnly) {
    const CueCase c = GetParam();
    ImpactWorld w;
    eng::GameObject& gate = w.spawn(c.gate, {0, 3.5f});
    w.stage().keyCount = c.keys;
    w.hit(gate, c.speed);
    EXPECT_EQ(w.plays("SE_BUMP"), c.cue ? 1 : 0);
    auto cue = w.world.find("SpeedCue");
    // Stops the test on a mismatch, so the text below is never read through a missing cue.
    ASSERT_EQ(static_cast<bool>(cue), c.cue);
    if (c.cue) {
        EXPECT_EQ(cue->getComponent<eng::TextMesh>()->text, "もっと はやく！");
        // 70 frames are 1.17 s. The words are then looked up by name again, not through the
        // earlier result.
        w.frames(70);
        EXPECT_FALSE(w.world.find("SpeedCue")) << "the words fade and go";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, PlayerSpeedGateCue,
    testing::Values(CueCase{"Goal", 19.9f, 0, true}, CueCase{"Goal", 20, 0, false},
                    CueCase{"LockedBlock", 8, 1, true}, CueCase{"LockedBlock", 8, 0, true},
                    CueCase{"LockedBlock", 40, 1, false}, CueCase{"BreakableBlock", 8, 0, false}));

TEST(PlayerSpeedGateCue, ComesOncePerApproach) {
    ImpactWorld w;
    // At 3.5 units the lock still counts as beside the ball.
    eng::GameObject& lock = w.spawn("LockedBlock", {0, 3.5f});
    w.stage().keyCount = 1;
    w.hit(lock, 8);
    w.frames(2);
    w.hit(lock, 6);  // bouncing on the lock, still beside it
    EXPECT_EQ(w.plays("SE_BUMP"), 1);
    w.hangStill({12, 0});  // the ball goes off and comes back
    // These frames let the distance of about 12.5 units be noticed. If the ball were put back at
    // once, the next hit would still belong to the first approach.
    w.frames(2);
    w.hangStill({0, 0});
    w.hit(lock, 8);
    EXPECT_EQ(w.plays("SE_BUMP"), 2);
}

}  // namespace
