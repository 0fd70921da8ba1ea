// Chasing enemies: still and yellow until the player comes into range, then flying straight at
// the player and blinking red; frozen where they are when the player leaves; sent home after
// the player's death; always shown upright.
#include "stage_objects/enemy.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/physics/body_components.h"
#include "engine/render/sprite_renderer.h"
#include "stage_objects/enemy_search_range.h"
#include "stage_scene.h"

namespace {

std::string enemyScene(float flashTime, float respawnGrace = 0) {
    return R"(objects:
  - name: Player
    tag: Player
    position: [30, 0]
    components:
      - Rigidbody2D: {gravityScale: 0}
      - CircleCollider2D: {radius: 0.5, isTrigger: true}
  - name: Enemy
    position: [0, 0]
    components:
      - SpriteRenderer: {}
      - Rigidbody2D: {gravityScale: 0}
      - CircleCollider2D: {radius: 0.5}
      - Enemy: {respawnGrace: )" +
           std::to_string(respawnGrace) + R"(}
    children:
      - name: SearchRange
        components:
          - Rigidbody2D: {bodyType: Static}
          - CircleCollider2D: {radius: 5, isTrigger: true}
          - Enemy_SearchRange: {speed: 3, yellowEnemy: y.svg, redEnemy1: r1.svg,
                                redEnemy2: r2.svg, flashTime: )" +
           std::to_string(flashTime) + "}\n";
}

struct EnemyStage : StageScene {
    eng::GameObject* enemy;
    eng::GameObject* player;
    explicit EnemyStage(float flashTime = 0.2f, float respawnGrace = 0)
        : StageScene(enemyScene(flashTime, respawnGrace)) {
        enemy = &obj("Enemy");
        player = &obj("Player");
        frames(1);
    }
    Enemy_SearchRange& range() { return get<Enemy_SearchRange>("SearchRange"); }
    eng::Rigidbody2D& body() { return *enemy->getComponent<eng::Rigidbody2D>(); }
    std::string sprite() { return enemy->getComponent<eng::SpriteRenderer>()->sprite.path; }
    // Moves the player; two frames always hold a physics step, which reports the entry or exit.
    void putPlayer(eng::Vec3 at) {
        player->transform.setPosition(at);
        frames(2);
    }
};

TEST(StageObjectsEnemy, RestsYellowAndStaticAtHome) {
    EnemyStage s;
    EXPECT_EQ(s.sprite(), "y.svg");
    EXPECT_EQ(s.body().bodyType, eng::BodyType::Static);
    EXPECT_FALSE(s.range().stoking);
    EXPECT_EQ(s.range().defaultPos, eng::Vec3(0, 0, 0));
}

TEST(StageObjectsEnemy, ChasesStraightAtThePlayerAtItsSpeedOnceInRange) {
    EnemyStage s;
    s.putPlayer({3, 4, 0});
    ASSERT_TRUE(s.range().stoking);
    EXPECT_EQ(s.body().bodyType, eng::BodyType::Dynamic);
    s.frames(5);
    eng::Vec3 d = (s.player->transform.position() - s.enemy->transform.position()).normalized();
    EXPECT_NEAR(s.body().velocity().x, d.x * 3, 1e-4);
    EXPECT_NEAR(s.body().velocity().y, d.y * 3, 1e-4);
    EXPECT_GT(s.enemy->transform.position().x, 0.1f);
}

// Chase direction, depth included: a player at another depth is chased more slowly in the plane.
struct Aim {
    eng::Vec3 player;
    eng::Vec2 velocity;
};
class StageObjectsEnemyAim : public ::testing::TestWithParam<Aim> {};

TEST_P(StageObjectsEnemyAim, VelocityIsTheUnitDirectionTimesSpeed) {
    EnemyStage s;
    s.putPlayer({1, 1, 0});  // into range
    s.enemy->transform.setPosition({0, 0, 0});
    s.body().setVelocity({0, 0});  // held still through this frame's physics step
    s.player->transform.setPosition(GetParam().player);
    s.world.frame();  // no contact change: the range is large
    EXPECT_NEAR(s.body().velocity().x, GetParam().velocity.x, 1e-4);
    EXPECT_NEAR(s.body().velocity().y, GetParam().velocity.y, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(Cases, StageObjectsEnemyAim,
                         ::testing::Values(Aim{{3, 4, 0}, {1.8f, 2.4f}}, Aim{{3, 0, 4}, {1.8f, 0}},
                                           Aim{{0, 0, 0}, {0, 0}}, Aim{{0.000001f, 0, 0}, {0, 0}}));

// The red blinking: red1 for two flash times, then one flash time each, red2 and red1 in turn.
struct Blink {
    float flashTime;
    std::vector<std::string> perFrame;  // the sprite after each frame of the chase
};
class StageObjectsEnemyBlink : public ::testing::TestWithParam<Blink> {};

TEST_P(StageObjectsEnemyBlink, AlternatesTheTwoRedSprites) {
    EnemyStage s(GetParam().flashTime);
    s.player->transform.setPosition({2, 0, 0});
    while (!s.range().stoking) s.frames(1);  // the frame of the entry has run its update
    std::vector<std::string> seen{s.sprite()};
    while (seen.size() < GetParam().perFrame.size()) {
        s.frames(1);
        seen.push_back(s.sprite());
    }
    EXPECT_EQ(seen, GetParam().perFrame);
}

std::vector<std::string> pattern(int red1First, int each, int total) {
    std::vector<std::string> out;
    for (int n = 1; n <= total; ++n) {
        bool first = n < red1First || ((n - red1First) / each) % 2 == 1;
        out.push_back(first ? "r1.svg" : "r2.svg");
    }
    return out;
}

INSTANTIATE_TEST_SUITE_P(Cases, StageObjectsEnemyBlink,
                         ::testing::Values(Blink{0.2f, pattern(24, 12, 50)},
                                           Blink{0.1f, pattern(12, 6, 30)},
                                           Blink{0, pattern(2, 1, 8)},
                                           Blink{-1, pattern(2, 1, 8)}));

TEST(StageObjectsEnemy, LeavingFreezesItWhereItIsAndAReturnBlinksAfresh) {
    EnemyStage s;
    s.putPlayer({4, 0, 0});
    s.frames(30);
    s.putPlayer({30, 0, 0});
    EXPECT_FALSE(s.range().stoking);
    EXPECT_EQ(s.sprite(), "y.svg");
    EXPECT_EQ(s.body().bodyType, eng::BodyType::Static);
    EXPECT_EQ(s.body().velocity(), eng::Vec2(0, 0));
    eng::Vec3 stopped = s.enemy->transform.position();
    EXPECT_GT(stopped.x, 1);
    s.frames(120);
    EXPECT_EQ(s.enemy->transform.position(), stopped) << "it does not go home by itself";

    s.putPlayer({stopped.x + 3, 0, 0});
    EXPECT_TRUE(s.range().stoking);
    EXPECT_EQ(s.sprite(), "r1.svg");
    EXPECT_FALSE(s.range().flash);
}

TEST(StageObjectsEnemy, APlayerDeathSendsItHomeASecondLaterAndTheChaseGoesOnFromThere) {
    EnemyStage s;
    s.putPlayer({4, 0, 0});
    s.frames(20);
    s.player->setActive(false);  // the range reports the player leaving: it freezes
    s.frames(2);
    eng::Vec3 stopped = s.enemy->transform.position();
    ASSERT_GT(stopped.x, 0.5f);
    s.frames(57);
    EXPECT_EQ(s.enemy->transform.position(), stopped);
    s.frames(2);
    EXPECT_EQ(s.enemy->transform.position(), eng::Vec3(0, 0, 0));
    EXPECT_EQ(s.sprite(), "y.svg") << "only the place changes";

    // Chasing when a reset lands: it is put home and flies on from there.
    s.player->setActive(true);
    s.player->transform.setPosition({4, 0, 0});
    s.frames(3);
    ASSERT_TRUE(s.range().stoking);
    s.frames(56);
    EXPECT_EQ(s.enemy->transform.position(), eng::Vec3(0, 0, 0)) << "resets still landing";
    s.frames(30);
    EXPECT_TRUE(s.range().stoking);
    EXPECT_GT(s.enemy->transform.position().x, 1);
}

// A ball back from a death at a checkpoint within the range: the chaser waits, still and yellow,
// for the grace time after the ball reappears, then chases as before.
TEST(StageObjectsEnemy, LeavesARespawnedBallAloneForTheGraceTime) {
    EnemyStage s(0.2f, /*respawnGrace=*/2);
    s.putPlayer({4, 0, 0});
    s.frames(20);
    ASSERT_GT(s.enemy->transform.position().x, 0.5f) << "chasing before the death";
    s.player->setActive(false);
    s.frames(90);  // the death: the resets land and bring it home
    ASSERT_EQ(s.enemy->transform.position(), eng::Vec3(0, 0, 0));
    s.player->transform.setPosition({3, 0, 0});
    s.player->setActive(true);
    for (int frame = 0; frame < 115; ++frame) {
        s.frames(1);
        ASSERT_EQ(s.enemy->transform.position(), eng::Vec3(0, 0, 0)) << "frame " << frame;
        ASSERT_EQ(s.sprite(), "y.svg") << "frame " << frame;
    }
    ASSERT_TRUE(s.range().stoking) << "the ball is in range all along";
    s.frames(10);
    EXPECT_GT(s.enemy->transform.position().x, 0.1f) << "the chase goes on after the grace";
    EXPECT_NE(s.sprite(), "y.svg");
}

TEST(StageObjectsEnemy, IsShownUprightWhateverPhysicsTurnedIt) {
    EnemyStage s;
    s.enemy->transform.setLocalEulerAngles({0, 0, 40});
    s.world.frame();
    EXPECT_EQ(s.enemy->transform.rotation(), eng::Quat::identity());
}

}  // namespace
