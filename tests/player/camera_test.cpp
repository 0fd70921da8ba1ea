// The follow camera: a soft chase each physics step (quicker vertically), a lead along the
// ball's velocity, the aiming lead bounded by the charge, the shake, the stop at the goal and
// the camera view; and the background layers' parallax.
#include <gtest/gtest.h>

#include "engine/base/random.h"
#include "player/back_ground.h"
#include "player/camera_move.h"
#include "player_world.h"

namespace {

// Builds a stage with a ball and a camera, then steps the camera by hand with fixedUpdate or lets
// whole frames run. A step leaves its target in currentPos and moves the camera a fraction of the
// way there, so the tests check target and movement separately. An aiming press, a shake and the
// two hold flags each change what that step does. The last test leaves the camera aside and moves
// a background layer through ordinary frames.
struct CameraWorld : PlayerWorld {
    eng::GameObject& cameraObject = object("Main Camera");
    // Members initialise in declaration order, so this line has to stay below cameraObject, which
    // it reads.
    CameraMove& camera = *cameraObject.getComponent<CameraMove>();

    eng::Vec3 cameraAt() { return cameraObject.transform.position(); }
    // The camera where it would rest for the ball at the origin, moved by `by`.
    void placeCamera(eng::Vec3 by) { cameraObject.transform.setPosition(camera.cameraOffset + by); }
};

TEST(PlayerCamera, EachStepCoversATenthAcrossAndMoreUpAndDown) {
    CameraWorld w;
    EXPECT_EQ(w.camera.cameraOffset, eng::Vec3(0, 2.5f, -10));
    w.placeCamera({-10, -10, 0});
    w.camera.fixedUpdate();
    // Measured from the placed position: a gap of 10 on both axes closes by 0.1 of itself across
    // (1.0) and by 0.14 of itself upwards (1.4).
    const eng::Vec3 moved = w.cameraAt() - (w.camera.cameraOffset + eng::Vec3{-10, -10, 0});
    EXPECT_NEAR(moved.x, 1.0f, 1e-4);
    EXPECT_NEAR(moved.y, 1.4f, 1e-4);
    EXPECT_NEAR(moved.z, 0, 1e-6);
}

TEST(PlayerCamera, LeadsAMovingBallByATenthOfASecond) {
    CameraWorld w;
    w.rb->setVelocity({40, 0});
    w.camera.fixedUpdate();
    // 40 units/s for 0.1 s puts the target 4 ahead; with no vertical speed, y keeps just the
    // offset's 2.5.
    EXPECT_NEAR(w.camera.currentPos.x, 4, 1e-4);
    EXPECT_NEAR(w.camera.currentPos.y, 2.5f, 1e-4);
}

struct AimCase {
    int operationType;
    float dragPixels;
    float chargeRate;
    // A hundred dragged pixels make one unit, capped at 5 times the charge rate: 1000 pixels ask
    // for 10 but get 2.5 at half charge. Operation type 1 turns the sign round.
    float lead;  // world units along x
};

class PlayerCameraAim : public testing::TestWithParam<AimCase> {};

TEST_P(PlayerCameraAim, LeadsTowardsTheLaunchWithinTheChargesReach) {
    const AimCase c = GetParam();
    CameraWorld w;
    w.save().operationType = c.operationType;
    w.press({640, 360});
    // Overwritten only after the press, whose frame records chargeStartPos; no frame runs between
    // here and fixedUpdate to replace these values.
    w.mc->mousePos = w.mc->chargeStartPos + eng::Vec3{c.dragPixels, 0, 0};
    w.mc->speed = c.chargeRate * w.mc->speedMax;
    const eng::Vec3 before = w.cameraAt();
    const eng::Vec3 ball = w.player->transform.position();
    w.camera.fixedUpdate();
    EXPECT_NEAR(w.camera.currentPos.x - ball.x, c.lead, 1e-4);
    EXPECT_NEAR(w.camera.currentPos.y - ball.y, 0, 1e-4) << "the offset is not used while aiming";
    const eng::Vec3 step = w.cameraAt() - before;
    EXPECT_NEAR(step.x, (w.camera.currentPos.x - before.x) * 0.1f, 1e-4);
    EXPECT_NEAR(step.z, 0, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Table, PlayerCameraAim,
                         testing::Values(AimCase{0, 300, 1, 3}, AimCase{0, 1000, 1, 5},
                                         AimCase{0, 1000, 0.5f, 2.5f}, AimCase{0, 300, 0, 0},
                                         AimCase{1, 300, 1, -3}));

TEST(PlayerCamera, AShakeChangesNothingWhileAiming) {
    CameraWorld w;
    w.press({640, 360});
    w.mc->mousePos = w.mc->chargeStartPos + eng::Vec3{300, 0, 0};
    w.mc->speed = w.mc->speedMax;
    const eng::Vec3 before = w.cameraAt();
    w.camera.Shake(0.25f, 0.5f);
    EXPECT_NE(w.camera.shakeOffset, eng::Vec3());
    // One aiming step clears the offset that Shake had already set, and the movement is the plain
    // tenth of the gap with no jitter in it.
    w.camera.fixedUpdate();
    EXPECT_EQ(w.camera.shakeOffset, eng::Vec3());
    EXPECT_NEAR((w.cameraAt() - before).x, (w.camera.currentPos.x - before.x) * 0.1f, 1e-4);
}

TEST(PlayerCamera, AShakeJittersTheFollowAndLeavesNoLastingOffset) {
    CameraWorld w;
    eng::Random::global().seed(3);
    const eng::Vec3 rest = w.cameraAt();
    w.camera.Shake(0.25f, 0.8f);
    w.frames(6);
    EXPECT_GT((w.cameraAt() - rest).length(), 0.05f);
    // 120 frames make 2 s in all, so the chase has about 1.75 s after the 0.25 s shake to close
    // the gap.
    w.frames(114);
    EXPECT_EQ(w.camera.shakeOffset, eng::Vec3());
    EXPECT_NEAR((w.cameraAt() - rest).length(), 0, 1e-3) << "the chase pulls it back";
}

TEST(PlayerCamera, StopsFollowingAtTheGoalButStillAims) {
    CameraWorld w;
    w.camera.cameraStop = true;
    w.hangStill({20, 0});
    const eng::Vec3 before = w.cameraAt();
    w.camera.fixedUpdate();
    EXPECT_EQ(w.cameraAt(), before);
    w.press({640, 360});
    w.camera.fixedUpdate();
    EXPECT_GT(w.cameraAt().x, before.x) << "aiming moves a stopped camera";
}

TEST(PlayerCamera, TheCameraViewHoldsItStill) {
    CameraWorld w;
    w.stage().cameraMode = true;
    w.hangStill({20, 0});
    w.press({640, 360});
    const eng::Vec3 before = w.cameraAt();
    // The ball is far off and the pointer is down, so neither the follow nor the aim may move the
    // camera, by a direct step or through frames.
    w.camera.fixedUpdate();
    w.frames(5);
    EXPECT_EQ(w.cameraAt(), before);
}

TEST(PlayerCamera, ABackgroundLayerMovesWithAShareOfTheBall) {
    PlayerWorld w;
    eng::GameObject& layer = w.world.createObject("Layer");
    layer.transform.localPosition = {5, 3, 2};
    layer.addComponent<BackGround>().moveRate = 0.1f;
    w.frames(1);
    EXPECT_EQ(layer.transform.localPosition, eng::Vec3(5, 3, 2));
    w.hangStill({10, 20});
    w.frames(1);
    // The start position plus a tenth of the ball's: 5 + 1 = 6 across and 3 + 2 = 5 up.
    EXPECT_NEAR(layer.transform.localPosition.x, 6, 1e-4);
    EXPECT_NEAR(layer.transform.localPosition.y, 5, 1e-4);
    EXPECT_FLOAT_EQ(layer.transform.localPosition.z, 2) << "its depth stays";
}

}  // namespace
