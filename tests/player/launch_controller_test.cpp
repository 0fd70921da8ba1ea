// The launch: the charge grows per held frame (eight times as fast in thunder), a drag shorter
// than 5 pixels launches nothing, the direction follows the operation type, the release adds a
// force for one physics step, the gravity rules of flight, charging and space, the brake, and
// the cancel while play is suspended.
#include <gtest/gtest.h>

#include <cmath>

#include "player_world.h"

namespace {

// Drives the launch through pointer input, one frame at a time, and reads the controller's charge,
// arrow, sounds and the body's velocity. A press starts the charge and brakes the ball, held
// frames build the charge, and a release turns it into a force that the next physics step applies.
// That is why tests of a launch run a few frames after the release before they look at the
// velocity. Suspended play or a lost pointer ends the same sequence without the force.
struct ChargeCase {
    bool thunder;
    int heldFrames;
    // 50 per held frame, or 400 in thunder, capped at 2000: 39 frames give 1950, the 40th fills
    // the charge, and in thunder the fifth does.
    float speed;
    bool full;
};

class PlayerLaunchCharge : public testing::TestWithParam<ChargeCase> {};

TEST_P(PlayerLaunchCharge, GrowsByAFixedAmountPerHeldFrameUpToTheCap) {
    const ChargeCase c = GetParam();
    PlayerWorld w;
    w.mc->inThunder = c.thunder;
    w.charge({100, 0}, c.heldFrames);
    EXPECT_FLOAT_EQ(w.mc->speed, c.speed);
    EXPECT_FLOAT_EQ(w.mc->GetChargeRate(), c.speed / 2000);
    EXPECT_EQ(w.plays("SE_FULLCHARGE"), c.full ? 1 : 0) << "the full-charge sound plays once";
    // Reaching the cap also lowers the hum from 0.5 to 0.4, and it keeps playing.
    EXPECT_FLOAT_EQ(w.mc->se_charge->volume, c.full ? 0.4f : 0.5f);
    EXPECT_TRUE(w.mc->se_charge->isPlaying());
}

INSTANTIATE_TEST_SUITE_P(
    Table, PlayerLaunchCharge,
    testing::Values(ChargeCase{false, 1, 50, false}, ChargeCase{false, 20, 1000, false},
                    ChargeCase{false, 39, 1950, false}, ChargeCase{false, 40, 2000, true},
                    ChargeCase{false, 60, 2000, true}, ChargeCase{true, 1, 400, false},
                    ChargeCase{true, 4, 1600, false}, ChargeCase{true, 5, 2000, true}));

TEST(PlayerLaunch, TheHumRisesWithTheChargeAndTheReleaseResetsIt) {
    PlayerWorld w;
    w.press({640, 360});
    EXPECT_FLOAT_EQ(w.mc->se_charge->pitch, 0.5f) << "pitch from the charge before the frame";
    w.frames(39);
    // The press was the first held frame, so this is the 40th. The pitch still comes from the 39
    // before it, 1950, which gives 0.5 + 1.7 × 0.975 = 2.1575.
    EXPECT_FLOAT_EQ(w.mc->se_charge->pitch, 0.5f + 1.7f * (1950.0f / 2000));
    w.release();
    EXPECT_FALSE(w.mc->se_charge->isPlaying());
    EXPECT_FLOAT_EQ(w.mc->se_charge->volume, 0.5f);
    EXPECT_FLOAT_EQ(w.mc->speed, 0);
    EXPECT_FALSE(w.mc->isCharging);
    EXPECT_FALSE(w.mc->arrow->activeSelf());
    EXPECT_FALSE(w.mc->touchEffect->activeSelf());
    EXPECT_EQ(w.plays("SE_LAUNCH"), 1);
    w.press({640, 360});
    // Still the one from the first charge, which reached the cap in its 40th frame; the new press
    // must not repeat it.
    EXPECT_EQ(w.plays("SE_FULLCHARGE"), 1);
    w.frames(40);
    EXPECT_EQ(w.plays("SE_FULLCHARGE"), 2) << "once more for the next charge";
}

struct DragCase {
    int operationType;
    eng::Vec2 drag;
    eng::Vec3 direction;
    bool arrowShown;
    // Measured anticlockwise from +y, so pointing right is 270 and not 90, and (0.6, 0.8) is 36.87
    // degrees short of a full turn.
    float arrowAngle;  // degrees about z, 0..360
};

class PlayerLaunchDirection : public testing::TestWithParam<DragCase> {};

TEST_P(PlayerLaunchDirection, FollowsTheDragOrOpposesItAndTheArrowShowsIt) {
    const DragCase c = GetParam();
    PlayerWorld w;
    w.save().operationType = c.operationType;
    w.charge(c.drag, 10);
    EXPECT_NEAR(w.mc->moveDirection.x, c.direction.x, 1e-5);
    EXPECT_NEAR(w.mc->moveDirection.y, c.direction.y, 1e-5);
    EXPECT_EQ(w.mc->arrow->activeSelf(), c.arrowShown);
    // The angle is compared only for a visible arrow, since a drag under 5 pixels has no direction
    // to show.
    if (c.arrowShown) {
        EXPECT_NEAR(w.mc->arrow->transform.localEulerAngles().z, c.arrowAngle, 1e-3);
    }
}

// The limit is the length of the drag, and exactly 5 counts: (3, 4) is 5 pixels long and gives the
// unit vector (0.6, 0.8).
INSTANTIATE_TEST_SUITE_P(
    Table, PlayerLaunchDirection,
    testing::Values(DragCase{0, {4.9f, 0}, {0, 0, 0}, false, 0},  // under 5 pixels: nothing
                    DragCase{0, {0, 4.99f}, {0, 0, 0}, false, 0},
                    DragCase{0, {5, 0}, {1, 0, 0}, true, 270},  // 5 pixels count
                    DragCase{0, {3, 4}, {0.6f, 0.8f, 0}, true, 323.1301f},
                    DragCase{0, {0, 200}, {0, 1, 0}, true, 0},  // the arrow points along +y
                    DragCase{0, {-200, 0}, {-1, 0, 0}, true, 90},
                    DragCase{1, {200, 0}, {-1, 0, 0}, true, 90},  // pull: against the drag
                    DragCase{1, {0, -200}, {0, 1, 0}, true, 0}));

TEST(PlayerLaunch, TheReleaseAddsTheChargeAsAForceForOneStep) {
    PlayerWorld w;
    w.charge({200, 0}, 20);  // 1000
    const eng::Vec2 drift = w.rb->velocity();
    EXPECT_EQ(drift, eng::Vec2(0, -1)) << "a charging ball sinks slowly";
    w.release();
    // The charge is back at zero as soon as the release is handled, although the force has yet to
    // act.
    EXPECT_FLOAT_EQ(w.mc->speed, 0);
    w.frames(3);  // at least one physics step, and at most three
    // Force 1000 for one step of 0.02 s on a mass of 1: 20 units a second, on top of the drift.
    EXPECT_NEAR(w.rb->velocity().x, 20, 1e-3);
    w.frames(3);
    // Three more frames hold at least one more step; a force still in place would have brought the
    // speed to 40.
    EXPECT_NEAR(w.rb->velocity().x, 20, 1e-3) << "no force after that step";
}

TEST(PlayerLaunch, AReleaseWithoutChargeLaunchesNothingButStillSounds) {
    PlayerWorld w;
    w.world.input().pointerDown({640, 360});
    // Down and up arrive before any frame. The first frame still sees a press and a later one the
    // release, so even a quick tap passes through charging.
    w.world.input().pointerUp({640, 360});  // the release waits for the next frame
    w.frames(1);
    EXPECT_TRUE(w.mc->isCharging);
    w.frames(3);
    EXPECT_FALSE(w.mc->isCharging);
    EXPECT_EQ(w.plays("SE_LAUNCH"), 1);
    // The pointer never moved, so there is no direction and a charge from the held frame pushes
    // nowhere.
    EXPECT_FLOAT_EQ(w.rb->velocity().x, 0);
}

struct GravityCase {
    bool inSpace;
    bool held;
    // From a base of 4, space halves the scale to 2. While the pointer is held the base no longer
    // counts: the scale is 1, or 0 in space.
    float gravityScale;
    eng::Vec2 velocity;  // in the first held frame, whatever the ball did before
};

class PlayerLaunchGravity : public testing::TestWithParam<GravityCase> {};

TEST_P(PlayerLaunchGravity, DependsOnThePointerAndTheSpaceZone) {
    const GravityCase c = GetParam();
    PlayerWorld w;
    w.mc->gravity = 4;
    w.mc->inSpace = c.inSpace;
    // A speed the ball must lose at once: holding sets the velocity to (0, -1), or to zero in
    // space, instead of slowing it gradually.
    w.rb->setVelocity({30, 12});
    if (c.held)
        w.press({640, 360});
    else
        w.frames(1);
    EXPECT_FLOAT_EQ(w.rb->gravityScale, c.gravityScale);
    if (c.held) {
        EXPECT_EQ(w.rb->velocity(), c.velocity) << "the press is the brake";
    }
}

INSTANTIATE_TEST_SUITE_P(Table, PlayerLaunchGravity,
                         testing::Values(GravityCase{false, false, 4, {}},
                                         GravityCase{true, false, 2, {}},
                                         GravityCase{false, true, 1, {0, -1}},
                                         GravityCase{true, true, 0, {0, 0}}));

TEST(PlayerLaunch, SuspendedPlayCancelsTheChargeWithoutALaunch) {
    PlayerWorld w;
    w.charge({200, 0}, 10);
    ASSERT_TRUE(w.mc->arrow->activeSelf());
    ASSERT_TRUE(w.mc->touchEffect->activeSelf());
    w.stage().isPlayable = false;
    // One frame with play suspended is enough to drop the charge; the pointer is still down here,
    // so the release below comes after the cancel.
    w.frames(1);
    EXPECT_FLOAT_EQ(w.mc->speed, 0);
    EXPECT_FALSE(w.mc->isCharging);
    EXPECT_FALSE(w.mc->se_charge->isPlaying());
    EXPECT_FALSE(w.mc->arrow->activeSelf());
    EXPECT_FALSE(w.mc->touchEffect->activeSelf());
    w.release();
    w.frames(3);
    EXPECT_EQ(w.plays("SE_LAUNCH"), 0);
    EXPECT_FLOAT_EQ(w.rb->velocity().x, 0) << "a release while suspended launches nothing";
}

TEST(PlayerLaunch, APressLostWithoutAReleaseCancelsTheCharge) {
    PlayerWorld w;
    w.charge({200, 0}, 20);
    w.world.input().pointerCancel();  // the window lost focus
    w.frames(3);
    EXPECT_FALSE(w.mc->isCharging);
    EXPECT_FLOAT_EQ(w.mc->speed, 0);
    EXPECT_FALSE(w.mc->se_charge->isPlaying());
    EXPECT_FALSE(w.mc->arrow->activeSelf());
    EXPECT_EQ(w.plays("SE_LAUNCH"), 0);
    // The 20 held frames had built a charge of 1000, which would have given 20 units/s had the
    // cancel been taken for a release.
    EXPECT_FLOAT_EQ(w.rb->velocity().x, 0);
}

TEST(PlayerLaunch, TheTouchMarkerShowsWhereThePressWent) {
    PlayerWorld w;
    w.press({300, 200});
    EXPECT_TRUE(w.mc->touchEffect->activeSelf());
    const eng::Vec3 at = w.mc->touchEffect->transform.position();
    // The marker's position equals the pointer's pixel coordinates, with no conversion to the
    // ball's world units.
    EXPECT_NEAR(at.x, 300, 1e-3);
    EXPECT_NEAR(at.y, 200, 1e-3);
    EXPECT_EQ(w.mc->chargeStartPos, eng::Vec3(300, 200, 0));
}

TEST(PlayerLaunch, ALaunchUnderWaterLeavesBubblesForTwoSeconds) {
    for (bool inSea : {false, true}) {
        PlayerWorld w;
        // Only the flag is set, with no sea in the stage, so the bubbles depend on inSea at the
        // moment of launch.
        w.mc->inSea = inSea;
        w.charge({0, 200}, 5);
        w.release();
        EXPECT_EQ(static_cast<bool>(w.world.find("BubbleBurst")), inSea);
        // 118 frames are 1.97 s and three more make 2.02 s, around the two seconds the bubbles
        // last.
        w.frames(118);
        EXPECT_EQ(static_cast<bool>(w.world.find("BubbleBurst")), inSea);
        w.frames(3);
        EXPECT_FALSE(w.world.find("BubbleBurst")) << "gone 2 s after the launch";
    }
}

TEST(PlayerLaunch, TheStageFlowCallsFreezeRestartAndPutBack) {
    PlayerWorld w;
    w.rb->setVelocity({5, 5});
    w.mc->Stop();
    EXPECT_EQ(w.rb->velocity(), eng::Vec2(0, 0));
    EXPECT_FLOAT_EQ(w.rb->gravityScale, 0);
    w.mc->MoveStart();
    // Read with no frame in between, so the scale of 1 is set by MoveStart itself. The flight and
    // charging rules set it again once frames run.
    EXPECT_FLOAT_EQ(w.rb->gravityScale, 1);
    w.mc->checkPoint = {12, 3, 0};
    w.mc->GoToCheckPoint();
    // The ball is moved at once, without waiting for a physics step.
    EXPECT_EQ(w.player->transform.position(), eng::Vec3(12, 3, 0));
}

}  // namespace
