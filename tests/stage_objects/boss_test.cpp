// The boss: resting and attacking as the player enters and leaves its arena, shrinking and
// invincibility after hits, the death with its ten bursts and the drop item, the resets that
// the player's death schedules, and the reset on every showing (the respawn).
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/base/log.h"
#include "engine/physics/body_components.h"
#include "engine/render/sprite_renderer.h"
#include "stage_objects/boss_area.h"
#include "stage_objects/enemy_boss.h"
#include "stage_scene.h"

namespace {

// Runs the boss in a small stage built from text, stepping it frame by frame at 60 frames a
// second. The arena's trigger passes the player's entries and exits to the boss, which wakes or
// rests. Hits are not simulated: the tests call ScaleDown and Dead or write HP and muteki
// directly, then count frames to the timed result. The arena reaches 10 units from the origin each
// way, so the player at x = 30 starts outside and (6, 6) is inside. The first frame must run
// before a test begins, because the boss settles at home in it.
const char* kArena = R"(objects:
  - name: Player
    tag: Player
    position: [30, 0]
    components:
      - Rigidbody2D: {gravityScale: 0}
      - CircleCollider2D: {radius: 0.5, isTrigger: true}  # the boss flies through it
  - name: Main Camera
    components:
      - CameraMove: {enabled: false}  # only its shake is wanted here, not its following
  - name: SE_CRUSH
    components:
      - AudioSource: {clip: sound/SE_CRUSH.sfx}
  - name: ReviveObjects
    children:
      - name: Boss
        tag: BossEnemy
        position: [0, 2]
        scale: 7
        components:
          - SpriteRenderer: {}
          - Rigidbody2D: {gravityScale: 0, freezeRotation: true}
          - BoxCollider2D: {size: [1, 1]}
          - Enemy_Boss:
              defaultHP: 3
              HP: 3
              defaultScale: [2, 2, 1]
              yellowEnemy: art/yellow.svg
              redEnemy: art/red.svg
              speed: 4
              mutekiTime: 1
              downscale: 0.5
              col: Boss
              breakEffect: Burst
              dropItem: Drop
              bossObjects: Aura
        children:
          - name: Aura
  - name: Arena
    components:
      - BoxCollider2D: {size: [20, 20], isTrigger: true}
      - BossArea: {boss: Boss}
)";

// The two templates carry the names that breakEffect and dropItem refer to, and each holds one
// object of that same name, so what the boss leaves behind can be counted by name.
struct BossStage : StageScene {
    BossStage()
        : StageScene(kArena, {{"Burst", "objects:\n  - name: Burst\n"},
                              {"Drop", "objects:\n  - name: Drop\n"}}) {
        bossObject = &obj("Boss");
        playerObject = &obj("Player");
        frames(1);  // start: the boss takes its place at home
    }
    // Kept: lookups by name miss hidden objects.
    eng::GameObject* bossObject;
    eng::GameObject* playerObject;
    eng::GameObject& bossObj() { return *bossObject; }
    Enemy_Boss& boss() { return *bossObject->getComponent<Enemy_Boss>(); }
    eng::Rigidbody2D& body() { return *bossObject->getComponent<eng::Rigidbody2D>(); }
    const std::string& sprite() {
        return bossObject->getComponent<eng::SpriteRenderer>()->sprite.path;
    }
    // Reached through its parent, because the aura is hidden while the boss rests and the tests
    // must still be able to read it.
    eng::GameObject& aura() { return *bossObj().child("Aura"); }
    eng::GameObject& player() { return *playerObject; }
    // Into the arena (or out of it); the trigger reports come with the next physics step.
    void putPlayer(eng::Vec3 at) {
        player().transform.setPosition(at);
        // Two frames, since a single one can fall between physics steps and would then bring no
        // trigger report.
        frames(2);
    }
    // Counts the bursts by their sound, which still holds after the burst objects themselves have
    // been removed.
    int crashes() { return get<eng::AudioSource>("SE_CRUSH").playCount(); }
};

TEST(StageObjectsBoss, RestsYellowAndStillAtHomeAtTheConfiguredScale) {
    BossStage s;
    EXPECT_EQ(s.sprite(), "art/yellow.svg");
    EXPECT_FALSE(s.aura().activeSelf());
    EXPECT_EQ(s.body().bodyType, eng::BodyType::Static);
    EXPECT_EQ(s.bossObj().transform.localScale, eng::Vec3(2, 2, 1))
        << "the scene's scale 7 is not used";
    EXPECT_EQ(s.boss().HP, 3);
    // Home is the place the scene gives the boss, not a configured value.
    EXPECT_EQ(s.boss().defaultPos, eng::Vec3(0, 2, 0));
    EXPECT_FALSE(s.boss().stoking);
}

TEST(StageObjectsBoss, ChasesThePlayerInTheArenaAndFreezesWhereItIsWhenThePlayerLeaves) {
    BossStage s;
    s.putPlayer({6, 6, 0});
    EXPECT_TRUE(s.boss().stoking);
    EXPECT_EQ(s.sprite(), "art/red.svg");
    EXPECT_TRUE(s.aura().activeSelf());
    EXPECT_EQ(s.body().bodyType, eng::BodyType::Dynamic);

    float before = eng::Vec3::distance(s.bossObj().transform.position(), {6, 6, 0});
    // Ten frames at speed 4 cover about 0.67 units; the limit of 0.5 below leaves room for frames
    // without a physics step.
    s.frames(10);
    eng::Vec3 boss = s.bossObj().transform.position();
    // The player stands still, so the boss flies along a straight line and this direction matches
    // the one its velocity was last set from.
    eng::Vec3 toPlayer = (s.player().transform.position() - boss).normalized();
    EXPECT_NEAR(s.body().velocity().x, toPlayer.x * 4, 1e-4) << "set anew each frame";
    EXPECT_NEAR(s.body().velocity().y, toPlayer.y * 4, 1e-4);
    EXPECT_LT(eng::Vec3::distance(boss, {6, 6, 0}), before - 0.5f) << "it flies at the player";

    s.putPlayer({30, 0, 0});
    EXPECT_FALSE(s.boss().stoking);
    EXPECT_EQ(s.sprite(), "art/yellow.svg");
    EXPECT_FALSE(s.aura().activeSelf());
    EXPECT_EQ(s.body().bodyType, eng::BodyType::Static);
    EXPECT_EQ(s.body().velocity(), eng::Vec2(0, 0));
    eng::Vec3 stopped = s.bossObj().transform.position();
    // A second and a half, longer than the one-second delay of a reset, so a reset wrongly
    // scheduled by a mere exit would show here.
    s.frames(90);
    EXPECT_EQ(s.bossObj().transform.position(), stopped) << "it does not go home by itself";
}

TEST(StageObjectsBoss, EachNonFatalHitShrinksByDownscale) {
    BossStage s;
    // Four halvings in a row give (0.125, 0.125, 0.0625), z included. HP is still 3 throughout:
    // shrinking does not depend on it.
    for (int i = 0; i < 4; ++i) s.boss().ScaleDown();
    EXPECT_EQ(s.bossObj().transform.localScale, eng::Vec3(2, 2, 1) * (1.0f / 16));
}

TEST(StageObjectsBoss, InvincibilityTurnsTheHitColliderOffForMutekiTime) {
    BossStage s;
    auto& col = *s.bossObj().getComponent<eng::BoxCollider2D>();
    s.boss().muteki = true;  // as the impact sensor does on an accepted hit
    s.boss().HP -= 1;
    // The flag alone starts the countdown, and the collider follows it in the next frame. This
    // frame and the 58 after it make 59; the 60th completes the mutekiTime of 1 s.
    s.frames(1);
    EXPECT_FALSE(col.enabled());
    s.frames(58);
    EXPECT_TRUE(s.boss().muteki) << "59 frames are less than a second";
    EXPECT_FALSE(col.enabled());
    s.frames(1);
    EXPECT_FALSE(s.boss().muteki);
    EXPECT_TRUE(col.enabled());
    EXPECT_EQ(s.boss().HP, 2);
}

TEST(StageObjectsBoss, DeathBurstsTenTimesThenLeavesTheDropAtHomeAndVanishes) {
    BossStage s;
    s.putPlayer({6, 6, 0});
    s.frames(20);  // the boss has left home
    // Read before the death, to prove at the end that the boss was away from home and the drop's
    // position means something.
    eng::Vec3 where = s.bossObj().transform.position();
    s.boss().Dead();
    EXPECT_TRUE(s.boss().dead);
    EXPECT_TRUE(s.boss().muteki);
    EXPECT_EQ(s.crashes(), 1) << "the first burst comes at once";
    EXPECT_TRUE(s.boss().cameraMove.is(&s.get<CameraMove>("Main Camera")));

    s.frames(1);
    EXPECT_FALSE(s.bossObj().getComponent<eng::BoxCollider2D>()->enabled());
    EXPECT_EQ(s.body().velocity(), eng::Vec2(0, 0)) << "it stops where it was hit";

    s.frames(118);  // 119 frames: just short of 2 s
    // One burst every 12 frames, at frames 0, 12, and so on to 108. The boss then stays until
    // frame 120.
    EXPECT_EQ(s.crashes(), 10);
    auto bursts = s.all("Burst");
    ASSERT_EQ(bursts.size(), 10u);
    for (auto* b : bursts) {
        // The boss no longer moves, so its present position still serves as the origin of every
        // burst: whole-unit offsets from -3 to 2 on each axis.
        eng::Vec3 d = b->transform.position() - s.bossObj().transform.position();
        EXPECT_NEAR(d.x, std::round(d.x), 1e-4);
        EXPECT_NEAR(d.y, std::round(d.y), 1e-4);
        EXPECT_GE(d.x, -3);
        EXPECT_LE(d.x, 2);
        EXPECT_GE(d.y, -3);
        EXPECT_LE(d.y, 2);
    }
    EXPECT_TRUE(s.bossObj().activeSelf());
    EXPECT_TRUE(s.all("Drop").empty());

    s.frames(1);
    EXPECT_FALSE(s.bossObj().activeSelf());
    auto drops = s.all("Drop");
    ASSERT_EQ(drops.size(), 1u);
    EXPECT_EQ(drops[0]->transform.position(), eng::Vec3(0, 2, 0)) << "at home, not where it died";
    EXPECT_EQ(drops[0]->parent(), s.bossObj().parent())
        << "beside the boss, among the stage's objects that a restart shows again";
    EXPECT_NE(where, eng::Vec3(0, 2, 0));

    // Frame 181 of the sequence: the burst of frame 0 went at 180, the one of frame 12 stays until
    // 192. The 109 frames below lead to 290, past the end of the last burst at 108 + 180 = 288.
    s.frames(61);
    EXPECT_EQ(s.all("Burst").size(), 9u) << "each burst is removed 3 s after it appears";
    s.frames(109);
    EXPECT_TRUE(s.all("Burst").empty());
    EXPECT_EQ(s.crashes(), 10);
}

// The player dies during the death sequence: the reset scheduled in that frame lands a second
// later. Landing before the end switches the boss off where it is: no drop item.
struct DeathInterruption {
    int playerDiesAfterFrames;
    bool dropExpected;
    int bursts;  // one every 12 frames until the boss is switched off
};
class StageObjectsBossDeath : public ::testing::TestWithParam<DeathInterruption> {};

TEST_P(StageObjectsBossDeath, APlayerDeathInTheFirstSecondLeavesNoDropItem) {
    BossStage s;
    s.boss().Dead();
    s.frames(GetParam().playerDiesAfterFrames);
    s.player().setActive(false);
    // Long enough for the death sequence and the resets to have run out.
    s.frames(240);
    EXPECT_FALSE(s.bossObj().activeSelf());
    EXPECT_EQ(s.all("Drop").size(), GetParam().dropExpected ? 1u : 0u);
    EXPECT_EQ(s.crashes(), GetParam().bursts);
}

// The reset lands 61 frames after the player is hidden. Hidden at 0, it lands at 61, after the
// bursts of frames 0 to 60: six. Hidden at 30, it lands at 91, after eight. Hidden at 58, it lands
// at 119, one frame before the drop would come. Hidden at 65, it lands at 126, when the drop is
// already there.
INSTANTIATE_TEST_SUITE_P(Cases, StageObjectsBossDeath,
                         ::testing::Values(DeathInterruption{0, false, 6},
                                           DeathInterruption{30, false, 8},
                                           DeathInterruption{58, false, 10},
                                           DeathInterruption{65, true, 10}));

TEST(StageObjectsBoss, WhileThePlayerIsAwayResetsLandUntilASecondAfterItIsBack) {
    BossStage s;
    s.putPlayer({6, 6, 0});
    s.frames(20);
    s.boss().HP = 1;
    // Damage and shrink the boss first, so that the reset has something visible to restore.
    s.boss().ScaleDown();
    s.player().setActive(false);  // the player dies; the arena reports it leaving
    s.frames(1);
    eng::Vec3 away = s.bossObj().transform.position();
    s.frames(59);
    EXPECT_EQ(s.bossObj().transform.position(), away) << "the first reset is a second away";
    EXPECT_EQ(s.boss().HP, 1);
    s.frames(1);
    EXPECT_EQ(s.bossObj().transform.position(), eng::Vec3(0, 2, 0));
    EXPECT_EQ(s.boss().HP, 3);
    EXPECT_EQ(s.bossObj().transform.localScale, eng::Vec3(2, 2, 1));
    EXPECT_FALSE(s.boss().muteki);
    EXPECT_EQ(s.sprite(), "art/yellow.svg");

    // Back, and into the arena within a second: a reset still landing ends that attack.
    s.player().transform.setPosition({30, 0, 0});
    // Shown only after it was moved outside, so that its return is not itself an entry into the
    // arena.
    s.player().setActive(true);
    s.frames(30);
    s.putPlayer({6, 6, 0});
    EXPECT_FALSE(s.boss().stoking);
    EXPECT_FALSE(s.aura().activeSelf());
    // Now 72 frames after the return, so the last pending reset has landed. The attack stays off
    // because the trigger reports an entry once, not for as long as the player is inside.
    s.frames(40);
    EXPECT_FALSE(s.boss().stoking) << "the player stayed inside: no new entry";
    // More than a second after the return, an entry attacks for good.
    s.putPlayer({30, 0, 0});
    s.putPlayer({6, 6, 0});
    s.frames(120);
    EXPECT_TRUE(s.boss().stoking);
}

TEST(StageObjectsBoss, ShowingTheBossAgainResetsItAndADefeatedOneSwitchesItselfOff) {
    BossStage s;
    s.putPlayer({6, 6, 0});
    s.frames(20);
    s.boss().HP = 2;
    s.boss().muteki = true;
    s.bossObj().setActive(false);
    // No frame runs before the checks: the reset happens within the showing itself.
    s.bossObj().setActive(true);  // as the respawn shows every object under ReviveObjects
    EXPECT_EQ(s.bossObj().transform.position(), eng::Vec3(0, 2, 0));
    EXPECT_EQ(s.boss().HP, 3);
    EXPECT_FALSE(s.boss().muteki);
    EXPECT_FALSE(s.boss().stoking);

    s.boss().Dead();
    s.frames(125);
    ASSERT_FALSE(s.bossObj().activeSelf());
    // The defeat outlasts being hidden, so this showing ends in the same call and leaves no second
    // drop.
    s.bossObj().setActive(true);
    EXPECT_FALSE(s.bossObj().activeSelf()) << "a defeated boss stays gone";
    EXPECT_EQ(s.all("Drop").size(), 1u);
}

TEST(StageObjectsBoss, TheArenaForwardsEntriesWhileDyingAndAfterTheBossIsGone) {
    BossStage s;
    s.boss().Dead();
    s.frames(10);
    s.putPlayer({6, 6, 0});
    EXPECT_EQ(s.sprite(), "art/red.svg");
    EXPECT_TRUE(s.aura().activeSelf());
    eng::Vec3 at = s.bossObj().transform.position();
    s.frames(10);
    EXPECT_EQ(s.bossObj().transform.position(), at) << "a dying boss does not chase";

    s.frames(120);
    ASSERT_FALSE(s.bossObj().activeSelf());
    // The boss is hidden by now, yet the arena still reaches it. The aura's own flag shows this,
    // as it changes even under a hidden parent.
    s.putPlayer({30, 0, 0});
    EXPECT_FALSE(s.aura().activeSelf());
    s.putPlayer({6, 6, 0});
    EXPECT_TRUE(s.aura().activeSelf());
}

}  // namespace
