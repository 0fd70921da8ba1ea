// The gauges: the charge bar fills with the charge and flashes when full; the speed bar runs
// from its under line to its top speed and turns to its breaking colour at the breaking speed.
#include <gtest/gtest.h>

#include "engine/ui/image.h"
#include "player/charge_gauge.h"
#include "player/speed_gauge.h"
#include "player_world.h"

namespace {

// Feeds the two gauges by writing the charge or the measured speed straight into the ball's
// components, then calls a gauge's update once and reads the bar's y scale and image colour. No
// frame runs in between, so the values written are the ones the gauge sees. The flash also depends
// on a clock kept in the charge gauge, which the tests preset.
struct GaugeWorld : PlayerWorld {
    eng::GameObject& chargeBar = object("ChargeGauge");
    ChargeGauge& charge = *chargeBar.getComponent<ChargeGauge>();
    eng::GameObject& speedBar = object("SpeedGauge");
    SpeedGauge& speed = *speedBar.getComponent<SpeedGauge>();
    eng::Rgba chargeColour() { return chargeBar.getComponent<eng::Image>()->color; }
    eng::Rgba speedColour() { return speedBar.getComponent<eng::Image>()->color; }
};

TEST(PlayerGauges, TheChargeBarIsTheChargeRate) {
    GaugeWorld w;
    EXPECT_EQ(w.chargeBar.transform.localScale, eng::Vec3(1, 0, 1));
    w.mc->speed = 1000;
    w.charge.update();
    // 1000 of a maximum of 2000 is half; only y is scaled.
    EXPECT_EQ(w.chargeBar.transform.localScale, eng::Vec3(1, 0.5f, 1));
    EXPECT_EQ(w.chargeColour(), w.charge.normalBlue);
}

struct FlashCase {
    // The update first adds 1/60 s, about 0.0167. From 0.03 the clock reaches 0.047 and stays
    // blue, from 0.04 it reaches 0.057 and turns white, and from 0.09 it passes 0.1 and starts
    // over in blue.
    float clockBefore;
    bool white;
    bool restarted;
};

class PlayerGaugeFlash : public testing::TestWithParam<FlashCase> {};

TEST_P(PlayerGaugeFlash, AFullBarFlashesWhiteInEveryTenthOfASecond) {
    const FlashCase c = GetParam();
    GaugeWorld w;
    w.mc->speed = w.mc->speedMax;
    w.charge.time = c.clockBefore;
    w.charge.update();  // a frame of 1/60 s
    EXPECT_EQ(w.chargeColour(), c.white ? w.charge.whiteBlue : w.charge.normalBlue);
    if (c.restarted) {
        // The clock goes back to zero itself, dropping the 0.0067 by which it ran over.
        EXPECT_FLOAT_EQ(w.charge.time, 0);
    } else {
        EXPECT_NEAR(w.charge.time, c.clockBefore + 1.0f / 60, 1e-6);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, PlayerGaugeFlash,
                         testing::Values(FlashCase{0, false, false}, FlashCase{0.03f, false, false},
                                         FlashCase{0.04f, true, false},
                                         FlashCase{0.08f, true, false},
                                         FlashCase{0.09f, false, true}));

TEST(PlayerGauges, ABarBelowFullKeepsTheFlashClock) {
    GaugeWorld w;
    w.mc->speed = 1999;
    // A clock value that would show white on a full bar; one unit below full it must neither show
    // nor advance.
    w.charge.time = 0.07f;
    w.charge.update();
    EXPECT_EQ(w.chargeColour(), w.charge.normalBlue);
    EXPECT_FLOAT_EQ(w.charge.time, 0.07f);
}

struct SpeedCase {
    float speed;
    // (speed - 10) / (50 - 10), held between 0 and 1: 30 gives 20 / 40 = 0.5.
    float fill;
};

class PlayerSpeedGauge : public testing::TestWithParam<SpeedCase> {};

TEST_P(PlayerSpeedGauge, FillsFromTheUnderLineToTheTopSpeed) {
    const SpeedCase c = GetParam();
    GaugeWorld w;
    // Written directly with no frame after it, because the sensor measures the speed anew in each
    // frame.
    w.sensor->currentSpeed = c.speed;
    w.speed.update();
    EXPECT_NEAR(w.speedBar.transform.localScale.y, c.fill, 1e-6);
    EXPECT_FLOAT_EQ(w.speedBar.transform.localScale.x, 1);
}

INSTANTIATE_TEST_SUITE_P(Table, PlayerSpeedGauge,
                         testing::Values(SpeedCase{0, 0}, SpeedCase{10, 0}, SpeedCase{30, 0.5f},
                                         SpeedCase{50, 1}, SpeedCase{90, 1}));

TEST(PlayerGauges, TheSpeedBarTurnsAtExactlyTheBreakingSpeed) {
    GaugeWorld w;
    w.sensor->currentSpeed = w.sensor->breakingSpeed;
    w.speed.update();
    EXPECT_EQ(w.speedColour(), w.speed.color1);
    // The breaking speed itself belongs to the breaking colour; a hundredth less already gives the
    // other.
    w.sensor->currentSpeed = w.sensor->breakingSpeed - 0.01f;
    w.speed.update();
    EXPECT_EQ(w.speedColour(), w.speed.color2);
}

TEST(PlayerGauges, TheGaugesFindTheBallWhenTheSceneDoesNotLinkIt) {
    GaugeWorld w;
    // Nothing here sets the links, so they must have been filled in by the time the world is
    // built.
    EXPECT_EQ(w.charge.moveController.get(), w.mc);
    EXPECT_EQ(w.speed.touchObject.get(), w.sensor);
}

}  // namespace
