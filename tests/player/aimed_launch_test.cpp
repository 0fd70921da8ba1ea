// Launches aimed without a drag: the arrow keys and the gamepad's stick turn the aim and the
// press action charges, giving the very flight a drag of the same direction and hold gives;
// one-switch play sweeps the aim, a press (any key, a tap, a button) locks it and charges, the
// release launches and a press in flight brakes.
#include <gtest/gtest.h>

#include <vector>

#include "player/one_switch.h"
#include "player_world.h"

namespace {

using eng::Action;
using eng::Device;

constexpr int kIdleFrames =
    66;  // whole physics steps (so both flights start alike), and a half turn
constexpr int kHeld = 20;
constexpr int kFlight = 30;

std::vector<eng::Vec3> dragged(eng::Vec2 drag, int operationType) {
    PlayerWorld w;
    w.save().operationType = operationType;
    w.frames(kIdleFrames);
    w.charge(drag, kHeld);
    w.release();
    return w.flight(kFlight);
}

struct AimCase {
    const char* name;
    std::vector<Action> keys;  // held while the aim turns
    eng::Vec2 stick;           // or the stick, from a gamepad
    eng::Vec2 drag;            // the drag that must give the same flight
    int operationType = 0;
};

class PlayerAimedLaunch : public testing::TestWithParam<AimCase> {};

TEST_P(PlayerAimedLaunch, GivesTheFlightOfADragTheSameWayAndAsLong) {
    const AimCase c = GetParam();
    const std::vector<eng::Vec3> byDrag = dragged(c.drag, c.operationType);
    PlayerWorld w;
    w.save().operationType = c.operationType;
    const Device device = c.keys.empty() ? Device::Gamepad : Device::Keyboard;
    for (Action a : c.keys) w.world.input().actionDown(a, device);
    if (c.keys.empty()) w.world.input().stickMove(c.stick);
    w.frames(kIdleFrames);  // the aim turns meanwhile, the ball hangs
    for (Action a : c.keys) w.world.input().actionUp(a, device);
    w.world.input().stickMove({0, 0});
    w.world.input().actionDown(Action::Press, device);
    w.frames(kHeld);
    EXPECT_TRUE(w.mc->isCharging);
    EXPECT_FLOAT_EQ(w.mc->speed, 50.0f * kHeld);
    EXPECT_TRUE(w.mc->arrow->activeSelf()) << "the arrow shows the aim as for a drag";
    EXPECT_FALSE(w.mc->touchEffect->activeSelf()) << "no finger, no press marker";
    w.world.input().actionUp(Action::Press, device);
    w.frames(1);
    EXPECT_FALSE(w.mc->isCharging);
    EXPECT_EQ(w.flight(kFlight), byDrag);
}

INSTANTIATE_TEST_SUITE_P(
    Table, PlayerAimedLaunch,
    testing::Values(AimCase{"KeysRight", {Action::Right}, {}, {200, 0}},
                    AimCase{"KeysUpLeft", {Action::Up, Action::Left}, {}, {-200, 200}},
                    AimCase{"KeysDownPull", {Action::Down}, {}, {0, -200}, 1},
                    AimCase{"StickRight", {}, {1, 0}, {200, 0}},
                    AimCase{"StickDownLeft", {}, {-0.75f, -0.75f}, {-200, -200}}),
    [](const testing::TestParamInfo<AimCase>& info) { return std::string(info.param.name); });

// The keys turn the aim a few degrees a frame towards where they point, and stop there.
TEST(PlayerAimedLaunch, TheArrowKeysTurnTheAimStepByStep) {
    PlayerWorld w;
    EXPECT_EQ(w.mc->aim.direction(), eng::Vec2(0, 1)) << "straight up at first";
    w.world.input().actionDown(Action::Left, Device::Keyboard);
    w.frames(10);
    const eng::Vec2 d = w.mc->aim.direction();
    EXPECT_NEAR(std::atan2(d.y, d.x) * 57.29578f, 90 + 10 * LaunchAim::kTurnDegrees, 1e-3);
    w.frames(30);
    EXPECT_EQ(w.mc->aim.direction(), eng::Vec2(-1, 0));
    w.frames(10);
    EXPECT_EQ(w.mc->aim.direction(), eng::Vec2(-1, 0)) << "held on, it stays";
}

// The pointer still plays beside the keys: a drag while no key charges is a drag.
TEST(PlayerAimedLaunch, ThePointerKeepsWorkingBesideTheKeys) {
    PlayerWorld w;
    w.world.input().actionDown(Action::Right, Device::Keyboard);
    w.frames(kIdleFrames);
    w.charge({0, -200}, 10);
    EXPECT_EQ(w.mc->moveDirection, eng::Vec3(0, -1, 0)) << "the drag's way, not the keys'";
    EXPECT_TRUE(w.mc->touchEffect->activeSelf());
}

class OneSwitch : public testing::Test {
  protected:
    void SetUp() override { one_switch::setForThisRun(true); }
    void TearDown() override { one_switch::setForThisRun(false); }
    float angle(eng::Vec3 d) { return std::atan2(d.y, d.x) * 57.29578f; }
};

TEST_F(OneSwitch, TheAimSweepsBackAndForthOverEveryDirection) {
    PlayerWorld w;
    w.frames(1);
    const float start = w.mc->aim.sweepAngle();
    w.frames(10);
    EXPECT_FLOAT_EQ(w.mc->aim.sweepAngle(), start - 10 * LaunchAim::kSweepDegrees);
    EXPECT_TRUE(w.mc->arrow->activeSelf()) << "the arrow shows the sweep before any press";
    w.mc->aim.setSweep(LaunchAim::kSweepLow + 2, false);
    w.frames(4);
    EXPECT_FLOAT_EQ(w.mc->aim.sweepAngle(), LaunchAim::kSweepLow + 2);
    EXPECT_TRUE(w.mc->aim.sweepRising()) << "it turned back at straight down";
    w.mc->aim.setSweep(LaunchAim::kSweepHigh - 1, true);
    w.frames(3);
    EXPECT_FLOAT_EQ(w.mc->aim.sweepAngle(), LaunchAim::kSweepHigh - 2);
    EXPECT_FALSE(w.mc->aim.sweepRising());
}

// Any one switch locks the aim where the sweep is, charges while held and launches on its
// release, whatever a pointer drags meanwhile; the sweep goes on from there.
struct SwitchCase {
    const char* name;
    bool tap;       // the pointer (a tap anywhere), else an action
    Action action;  // of keys or gamepad
};

class OneSwitchPress : public OneSwitch, public testing::WithParamInterface<SwitchCase> {};

TEST_P(OneSwitchPress, LocksTheSweepChargesAndLaunches) {
    const SwitchCase c = GetParam();
    PlayerWorld w;
    w.mc->aim.setSweep(30, false);
    w.frames(1);  // the sweep at 29
    if (c.tap)
        w.world.input().pointerDown({100, 600});
    else
        w.world.input().actionDown(c.action, Device::Keyboard);
    w.frames(1);
    if (c.tap) w.world.input().pointerMove({1200, 100});  // a drag means nothing here
    w.frames(kHeld - 1);
    EXPECT_TRUE(w.mc->isCharging);
    EXPECT_FLOAT_EQ(w.mc->speed, 50.0f * kHeld);
    EXPECT_FLOAT_EQ(w.mc->aim.sweepAngle(), 29) << "locked while charging";
    EXPECT_NEAR(angle(w.mc->moveDirection), 29, 1e-4);
    EXPECT_NEAR(w.mc->arrow->transform.localEulerAngles().z, 29 - 90 + 360, 1e-3);
    if (c.tap)
        w.world.input().pointerUp();
    else
        w.world.input().actionUp(c.action, Device::Keyboard);
    w.frames(1);
    EXPECT_FALSE(w.mc->isCharging);
    EXPECT_EQ(w.plays("SE_LAUNCH"), 1);
    EXPECT_NEAR(angle(w.mc->moveDirection), 29, 1e-4) << "launched along the lock";
    w.frames(3);
    // The charge's force for one step of 0.02 s on a mass of 1, along the lock.
    EXPECT_NEAR(w.rb->velocity().x, 50.0f * kHeld * 0.02f * std::cos(29 / 57.29578f), 1e-3);
    EXPECT_FLOAT_EQ(w.mc->aim.sweepAngle(), 25) << "on from the lock, the release frame on";
}

INSTANTIATE_TEST_SUITE_P(Switches, OneSwitchPress,
                         testing::Values(SwitchCase{"Tap", true, Action::Press},
                                         SwitchCase{"Space", false, Action::Press},
                                         SwitchCase{"AnyOtherKey", false, Action::Other},
                                         SwitchCase{"AnArrow", false, Action::Left}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(OneSwitch, APressInFlightBrakes) {
    PlayerWorld w;
    w.rb->setVelocity({12, 30});
    w.world.input().actionDown(Action::Other, Device::Gamepad);
    w.frames(1);
    EXPECT_EQ(w.rb->velocity(), eng::Vec2(0, -1)) << "the ball hangs at once";
    EXPECT_TRUE(w.mc->isCharging);
}

TEST(OneSwitchSetting, TheSavedKeyTurnsItOnAndAMissingKeyIsOff) {
    PlayerWorld w;
    EXPECT_FALSE(w.world.store().hasKey("OneSwitch"));
    EXPECT_FALSE(OneSwitchOn());
    w.world.store().setInt("OneSwitch", 1);
    EXPECT_TRUE(OneSwitchOn());
    w.world.store().setInt("OneSwitch", 0);
    EXPECT_FALSE(OneSwitchOn());
}

}  // namespace
