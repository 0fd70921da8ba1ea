// What the ball's body touches: pickups by tag with their sounds and counts, the sea with its
// muffled music, buoyancy and splashes, thunder and space, checkpoints and their text, speed
// blocks, gusts and the bounce of solid hits.
#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/render/text_mesh.h"
#include "player/check_point.h"
#include "player/check_point_text.h"
#include "player/speed_block.h"
#include "player_world.h"
#include "stage_objects/wind.h"

namespace {

// Brings the ball into contact with stage objects and checks the state, sounds and objects that
// follow. Some tests spawn the object on the ball and run frames, so the physics delivers the
// contact. Others park it 40 or more units up and call the trigger handlers by hand, which gives
// exactly one contact of a known kind. Effects that are forces show in the velocity only after a
// physics step, so those tests run frames before reading it. Timed effects are checked shortly
// before and shortly after their moment, counting 60 frames to a second.
struct PickupCase {
    const char* templateName;
    const char* tag;  // as the copy is tagged
    int coins;
    int keys;
    // Also decides whether the pickup should be taken at all: with nullptr it has to stay active.
    const char* sound;  // nullptr: none
};

class PlayerPickups : public testing::TestWithParam<PickupCase> {};

TEST_P(PlayerPickups, AreTakenByTagWithTheirSoundAndCount) {
    const PickupCase c = GetParam();
    PlayerWorld w;
    eng::GameObject& pickup = w.spawn(c.templateName, {0, 0});
    pickup.tag = c.tag;
    w.frames(3);
    EXPECT_EQ(w.stage().coin, c.coins);
    EXPECT_EQ(w.stage().keyCount, c.keys);
    EXPECT_EQ(pickup.activeSelf(), c.sound == nullptr) << "taken pickups are hidden";
    // All three sounds are checked, so a wrong one playing fails too. The null test comes first
    // because a std::string can't be built from nullptr, and the conversion makes == compare text,
    // not addresses.
    for (const char* s : {"SE_COIN", "SE_BIGCOIN", "SE_KEY"})
        EXPECT_EQ(w.plays(s), c.sound && std::string(c.sound) == s ? 1 : 0) << s;
}

// The last row spawns a real coin under another tag and expects nothing, which shows that the tag
// decides and not the template.
INSTANTIATE_TEST_SUITE_P(Table, PlayerPickups,
                         testing::Values(PickupCase{"Coin", "Coin", 1, 0, "SE_COIN"},
                                         PickupCase{"BigCoin", "BigCoin", 10, 0, "SE_BIGCOIN"},
                                         PickupCase{"Key", "Key", 0, 1, "SE_KEY"},
                                         // Tags compare exactly.
                                         PickupCase{"Coin", "coin", 0, 0, nullptr}));

TEST(PlayerContacts, ACoinUnderTheBodyAndTheSensorCountsOnce) {
    PlayerWorld w;
    // At the origin the coin overlaps both of the ball's colliders, so two contacts are possible
    // for one pickup.
    w.spawn("Coin", {0, 0});
    w.frames(3);
    EXPECT_EQ(w.stage().coin, 1);
    EXPECT_EQ(w.plays("SE_COIN"), 1);
}

TEST(PlayerContacts, TheImpactSensorAloneTakesNothing) {
    PlayerWorld w;
    // The test depends on this distance: if the size of the body or the sensor changes, 1.1 may no
    // longer lie between the two.
    eng::GameObject& coin = w.spawn("Coin", {1.1f, 0});  // inside the sensor, clear of the body
    w.frames(3);
    EXPECT_EQ(w.stage().coin, 0);
    EXPECT_TRUE(coin.activeSelf());
}

TEST(PlayerContacts, KeysRedrawTheKeyIcons) {
    PlayerWorld w;
    w.spawn("Key", {0, 0});
    // Slightly apart but both under the body, so the two keys are taken in the same few frames and
    // two icons must appear, with no third.
    w.spawn("Key", {0.2f, 0});
    w.frames(3);
    EXPECT_EQ(w.stage().keyCount, 2);
    EXPECT_TRUE(w.object("Key1").activeSelf());
    EXPECT_TRUE(w.object("Key2").activeSelf());
    EXPECT_FALSE(w.world.find("Key3"));
}

TEST(PlayerContacts, TheSeaMufflesTheMusicAndFloatsTheBall) {
    PlayerWorld w;
    eng::GameObject& sea = w.spawn("SeaZone", {0, 0});
    auto& lowPass = *w.object("BGM").getComponent<eng::AudioLowPassFilter>();
    w.frames(3);
    EXPECT_TRUE(w.mc->inSea);
    EXPECT_FLOAT_EQ(lowPass.cutoffFrequency, 2000);
    EXPECT_TRUE(w.mc->bubbleEffect->activeSelf());
    EXPECT_TRUE(w.sound("SE_UNDERWATER").isPlaying());
    EXPECT_GT(w.rb->velocity().y, 0) << "buoyancy lifts a ball without gravity";

    // The zone is moved instead of the ball; the frames after it let the physics notice the
    // parting and deliver the exit, which undoes each effect of the entry.
    sea.transform.setPosition({0, 40, 0});
    w.frames(3);
    EXPECT_FALSE(w.mc->inSea);
    EXPECT_FLOAT_EQ(lowPass.cutoffFrequency, 22000);
    EXPECT_FALSE(w.mc->bubbleEffect->activeSelf());
    EXPECT_FALSE(w.sound("SE_UNDERWATER").isPlaying());
}

TEST(PlayerContacts, TheSeaPushesUpAndDragsAgainstTheVelocityEachStep) {
    PlayerWorld w;
    eng::GameObject& sea = w.spawn("SeaZone", {0, 40});
    w.rb->setVelocity({10, 0});
    w.mc->onTriggerStay(w.bodyContact(sea));
    // The drag is the velocity reversed. The upward push isn't part of seaForce and shows up only
    // in the velocity below.
    EXPECT_EQ(w.mc->seaForce, eng::Vec3(-10, 0, 0));
    w.world.frame();
    w.world.frame();  // one physics step in two frames, whatever the phase
    // One step of 0.02 s on a mass of 1: the drag of 10 takes 0.2 off the speed, leaving 9.8, and
    // the upward force of 1 adds 0.02.
    EXPECT_NEAR(w.rb->velocity().x, 10 - 10 * 0.02f, 1e-4);
    EXPECT_NEAR(w.rb->velocity().y, 1 * 0.02f, 1e-4);
}

struct SplashCase {
    // The speed has to exceed 10: exactly 10 makes no splash and 10.5 does. At 30 the ball is fast
    // enough, but play is off.
    float speed;
    bool playable;
    bool splash;
};

class PlayerSeaSplash : public testing::TestWithParam<SplashCase> {};

TEST_P(PlayerSeaSplash, OnlyAFastBallInPlaySplashesInAndOut) {
    const SplashCase c = GetParam();
    PlayerWorld w;
    eng::GameObject& sea = w.spawn("SeaZone", {0, 40});
    w.stage().isPlayable = c.playable;
    w.rb->setVelocity({c.speed, 0});
    w.mc->onTriggerEnter(w.bodyContact(sea));
    EXPECT_EQ(w.plays("SE_SPLASH"), c.splash ? 1 : 0);
    EXPECT_EQ(static_cast<bool>(w.world.find("Splash")), c.splash);
    w.mc->onTriggerExit(w.bodyContact(sea));
    // The count runs on from the entry, so 2 means one splash each way. No frame runs in between,
    // so the speed is the same for both.
    EXPECT_EQ(w.plays("SE_SPLASH"), c.splash ? 2 : 0);
    // Entering always muffles and leaving always clears, whatever the speed.
    EXPECT_FLOAT_EQ(w.object("BGM").getComponent<eng::AudioLowPassFilter>()->cutoffFrequency,
                    22000);
}

INSTANTIATE_TEST_SUITE_P(Table, PlayerSeaSplash,
                         testing::Values(SplashCase{10, true, false}, SplashCase{10.5f, true, true},
                                         SplashCase{30, false, false}));

TEST(PlayerContacts, ASplashVanishesAfterTwoSeconds) {
    PlayerWorld w;
    eng::GameObject& sea = w.spawn("SeaZone", {0, 40});
    w.rb->setVelocity({20, 0});
    w.mc->onTriggerEnter(w.bodyContact(sea));
    // 119 frames are 1.98 s and two more make 2.02 s, so the two checks sit closely around the two
    // seconds.
    w.frames(119);
    EXPECT_TRUE(w.world.find("Splash"));
    w.frames(2);
    EXPECT_FALSE(w.world.find("Splash"));
}

TEST(PlayerContacts, ThunderSoundsOnTheWayInAndOutAndSpaceIsAFlag) {
    PlayerWorld w;
    eng::GameObject& thunder = w.spawn("ThunderZone", {0, 40});
    eng::GameObject& space = w.spawn("SpaceZone", {0, 80});
    w.mc->onTriggerEnter(w.bodyContact(thunder));
    EXPECT_TRUE(w.mc->inThunder);
    EXPECT_EQ(w.plays("SE_THUNDER"), 1);
    w.mc->onTriggerExit(w.bodyContact(thunder));
    EXPECT_FALSE(w.mc->inThunder);
    // Leaving plays the sound again, so the count grows to 2 even though the flag has been
    // cleared.
    EXPECT_EQ(w.plays("SE_THUNDER"), 2);
    w.mc->onTriggerEnter(w.bodyContact(space));
    EXPECT_TRUE(w.mc->inSpace);
    w.mc->onTriggerExit(w.bodyContact(space));
    EXPECT_FALSE(w.mc->inSpace);
}

TEST(PlayerContacts, ACheckpointBecomesTheRespawnPointEachTimeItIsReached) {
    PlayerWorld w;
    // Placed off the ball's centre so that the stored point can be told apart: it has to be the
    // flag's position, not the ball's.
    eng::GameObject& flag = w.spawn("CheckPointFlag", {0.3f, -0.2f});
    auto marker = flag.getComponent<CheckPoint>();
    marker->checkPointNum = 2;
    marker->totalCheckPointNum = 5;
    w.frames(3);
    EXPECT_EQ(w.mc->checkPoint, eng::Vec3(0.3f, -0.2f, 0));
    EXPECT_FALSE(flag.activeSelf());
    EXPECT_EQ(w.plays("SE_CHECKPOINT"), 1);
    ASSERT_TRUE(w.mc->checkPointText->activeSelf());
    EXPECT_EQ(w.mc->checkPointText->getComponent<eng::TextMesh>()->text, "CheckPoint!\n2/5");

    // Cleared so that the check below can pass only if the second touch stores the point again.
    w.mc->checkPoint = {};
    flag.setActive(true);  // shown again, as a restart does
    w.frames(3);
    EXPECT_EQ(w.mc->checkPoint, eng::Vec3(0.3f, -0.2f, 0));
    EXPECT_EQ(w.plays("SE_CHECKPOINT"), 2);
}

TEST(PlayerContacts, TheCheckpointTextRisesCyclesItsColoursAndHidesInRealTime) {
    PlayerWorld w;
    eng::GameObject& textObject = *w.mc->checkPointText;
    auto text = textObject.getComponent<eng::TextMesh>();
    auto cpText = textObject.getComponent<CheckPointText>();
    textObject.setActive(true);
    cpText->DisplayCheckPointText(1, 3);
    EXPECT_EQ(text->text, "CheckPoint!\n1/3");
    EXPECT_EQ(textObject.transform.localPosition, eng::Vec3(0, 0, 0));
    // The first colour stands again at the end to check that the cycle wraps round after the
    // fourth.
    const eng::Rgba cycle[] = {cpText->color1, cpText->color2, cpText->color3, cpText->color4,
                               cpText->color1};
    EXPECT_EQ(text->color, cycle[0]);
    for (int step = 1; step < 5; ++step) {
        // A colour lasts 6 frames, so 9 frames land at 0.15 s, in the middle of the second one.
        // Steps of 6 then stay in the middle: 0.25, 0.35 and 0.45 s.
        w.frames(step == 1 ? 9 : 6);  // halfway through each 0.1 s
        EXPECT_EQ(text->color, cycle[step]) << "step " << step;
    }
    w.frames(10);  // 37 frames: the rise of 0.5 s is over
    EXPECT_EQ(textObject.transform.localPosition, cpText->position);
    w.world.time().timeScale = 0;  // the hide counts real time
    // Reaches frame 235 since the display, or 3.92 s; ten more make 4.08 s, past the hide at 4 s.
    // With the time scale at 0, a hide counted in game time would never come.
    w.frames(235 - 37);
    EXPECT_TRUE(textObject.activeSelf());
    w.frames(10);
    EXPECT_FALSE(textObject.activeSelf());
}

TEST(PlayerContacts, ASecondCheckpointSoonAfterKeepsTheFirstHide) {
    PlayerWorld w;
    eng::GameObject& textObject = *w.mc->checkPointText;
    auto cpText = textObject.getComponent<CheckPointText>();
    textObject.setActive(true);
    cpText->DisplayCheckPointText(1, 2);
    w.frames(120);
    cpText->DisplayCheckPointText(2, 2);
    EXPECT_EQ(textObject.transform.localPosition, eng::Vec3(0, 0, 0)) << "the rise starts over";
    // Frame 235 since the first display but only 115 since the second. A hide restarted by the
    // second call would come at 6 s, and the last check would fail.
    w.frames(115);
    EXPECT_TRUE(textObject.activeSelf());
    w.frames(10);
    EXPECT_FALSE(textObject.activeSelf()) << "4 s after the first display";
}

struct SpeedBlockCase {
    float rotation;
    eng::Vec2 velocity;
};

class PlayerSpeedBlock : public testing::TestWithParam<SpeedBlockCase> {};

// The block replaces the velocity instead of adding to it: nothing of the earlier (7, -7) may
// remain. The result is 40 units/s along the block's own up direction, so a turn of 90 degrees
// gives (-40, 0).
TEST_P(PlayerSpeedBlock, FlingsThePlayerWhereItPoints) {
    const SpeedBlockCase c = GetParam();
    PlayerWorld w;
    eng::GameObject& block = w.spawn("SpeedBlock", {0, 40});
    block.transform.setLocalEulerAngles({0, 0, c.rotation});
    w.rb->setVelocity({7, -7});
    eng::Contact contact;
    contact.other = w.player;
    block.getComponent<SpeedBlock>()->onTriggerEnter(contact);
    EXPECT_NEAR(w.rb->velocity().x, c.velocity.x, 1e-4);
    EXPECT_NEAR(w.rb->velocity().y, c.velocity.y, 1e-4);
    EXPECT_EQ(w.plays("SE_SPEEDBLOCK"), 1);
}

INSTANTIATE_TEST_SUITE_P(Table, PlayerSpeedBlock,
                         testing::Values(SpeedBlockCase{0, {0, 40}}, SpeedBlockCase{90, {-40, 0}},
                                         SpeedBlockCase{-90, {40, 0}},
                                         SpeedBlockCase{180, {0, -40}}));

TEST(PlayerContacts, ASpeedBlockIgnoresAnythingButThePlayer) {
    PlayerWorld w;
    eng::GameObject& block = w.spawn("SpeedBlock", {0, 40});
    eng::GameObject& coin = w.spawn("Coin", {0, 40});
    eng::Contact contact;
    // The handler is called directly with the coin as the other object, so only the block's own
    // check can keep it silent.
    contact.other = &coin;
    block.getComponent<SpeedBlock>()->onTriggerEnter(contact);
    EXPECT_EQ(w.plays("SE_SPEEDBLOCK"), 0);
}

TEST(PlayerContacts, AGustPushesOnceAndIsGone) {
    PlayerWorld w;
    eng::GameObject& gust = w.world.createObject("Gust");
    gust.tag = "Wind";
    auto& wind = gust.addComponent<Wind>();
    wind.direction = {1, 0, 0};
    wind.power = 500;
    w.mc->onTriggerEnter(w.bodyContact(gust));
    // Read before the next frame: the contact only requests the destruction, so the object is
    // still there to ask.
    EXPECT_TRUE(gust.destroyRequested());
    EXPECT_EQ(w.plays("SE_WIND"), 1);
    w.frames(3);
    // 500 × 0.02 s on a mass of 1 gives 10 units/s; three frames hold more than one step, so a
    // force that stayed on would give more.
    EXPECT_NEAR(w.rb->velocity().x, 500 * 0.02f, 1e-3) << "a force for one step";
}

TEST(PlayerContacts, EverySolidHitBounces) {
    PlayerWorld w;
    eng::GameObject& floor = w.world.createObject("Floor");
    // With a height of 0.5 the floor's top lies at -0.55, just under the ball.
    floor.transform.setPosition({0, -0.8f, 0});
    floor.addComponent<eng::BoxCollider2D>().size = {10, 0.5f};
    w.mc->gravity = 4;  // a short, slow drop
    w.frames(30);
    // At least one and not exactly one, as the ball may land again within the half second.
    EXPECT_GE(w.plays("SE_BOUNCE"), 1);
    EXPECT_LT(w.rb->velocity().length(), 5);
}

}  // namespace
