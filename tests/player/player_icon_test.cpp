// The ball's sprite: it shrinks with the charge and springs back on release, faces the launch
// direction, drives the animation parameters, keeps still while play is suspended, and
// flickers in thunder.
#include <gtest/gtest.h>

#include "player_world.h"

namespace {

// Plays short pointer scripts in a fresh PlayerWorld and then reads the icon's scale, flip, colour
// and animator. Pressing, charging and releasing run their frames themselves, so a check right
// after them sees the state at the end of the last frame. The size goes from 8 uncharged down to 4
// at full charge: 20 held frames give 6, while 45 are past the full 40 and stay at 4.
TEST(PlayerIcon, ShrinksWithTheChargeAndSpringsBackOnRelease) {
    PlayerWorld w;
    w.charge({100, 0}, 20);  // half of the full charge
    EXPECT_EQ(w.icon->transform.localScale, eng::Vec3(6, 6, 1));
    w.release();
    EXPECT_EQ(w.icon->transform.localScale, eng::Vec3(8, 8, 1)) << "full size in the same frame";
    w.charge({100, 0}, 45);
    EXPECT_EQ(w.icon->transform.localScale, eng::Vec3(4, 4, 1));
}

struct FacingCase {
    int operationType;
    float dragX;
    bool flipped;
};

class PlayerIconFacing : public testing::TestWithParam<FacingCase> {};

// A flipped sprite looks left. With type 0 a drag to the left (-100) flips it; with type 1 a drag
// to the right (100) does, since that launch goes against the drag.
TEST_P(PlayerIconFacing, LooksTheWayTheBallWillGo) {
    const FacingCase c = GetParam();
    PlayerWorld w;
    w.save().operationType = c.operationType;
    w.charge({c.dragX, 30}, 5);
    EXPECT_EQ(w.playerIcon->spriteRenderer->flipX, c.flipped);
}

INSTANTIATE_TEST_SUITE_P(Table, PlayerIconFacing,
                         testing::Values(FacingCase{0, 100, false}, FacingCase{0, -100, true},
                                         FacingCase{1, 100, true}, FacingCase{1, -100, false}));

TEST(PlayerIcon, TheParametersFollowPressLaunchAndRest) {
    PlayerWorld w;
    eng::Animator& anim = *w.playerIcon->animator;
    w.charge({0, 200}, 10);
    EXPECT_TRUE(anim.getBool("Charge"));
    EXPECT_FALSE(anim.getBool("OnAir"));
    EXPECT_FLOAT_EQ(anim.getFloat("Mode"), 0) << "no launch yet";
    w.release();
    EXPECT_TRUE(anim.getBool("OnAir"));
    EXPECT_FLOAT_EQ(anim.getFloat("Mode"), 1);
    EXPECT_FALSE(anim.getBool("Charge"));
    w.frames(3);
    EXPECT_TRUE(anim.getBool("OnAir")) << "flying up at 10 units a second";
    EXPECT_EQ(anim.currentState(), "Flight");
    w.press({640, 360});  // the brake
    EXPECT_FALSE(anim.getBool("OnAir"));
    // The pointer has not moved since the press, so this launch has no pull: the release frame
    // still shows OnAir, and the speed check clears it within three frames.
    w.release();
    EXPECT_TRUE(anim.getBool("OnAir"));
    w.frames(3);
    EXPECT_FALSE(anim.getBool("OnAir")) << "a ball slower than 2 has come to rest";
    EXPECT_FLOAT_EQ(anim.getFloat("Mode"), 1) << "nothing sets the mode back";
}

TEST(PlayerIcon, ABallStillAtItsDriftIsNotAtRestBeforeTheLaunchStep) {
    // However the frames fall against the physics steps (one frame in six has none), the
    // launch shows as a flight.
    for (int phase = 0; phase < 6; ++phase) {
        // A new world for each phase, so the lead-in frames shift the whole charge against the
        // physics clock through one full cycle of six.
        PlayerWorld w;
        w.frames(phase);
        w.charge({0, 200}, 40);
        w.release();
        for (int i = 0; i < 4; ++i) {
            w.frames(1);
            EXPECT_TRUE(w.playerIcon->onAir) << "phase " << phase << ", frame " << i;
        }
    }
}

TEST(PlayerIcon, SuspendedPlayFreezesEverythingButTheChargeFlag) {
    PlayerWorld w;
    w.charge({-100, 0}, 20);
    w.stage().isPlayable = false;
    // A size that neither the 20-frame charge (6) nor a release (8) gives, so a write to the scale
    // during the suspension would show.
    w.icon->transform.localScale = {5, 5, 1};
    w.world.input().pointerUp();
    w.frames(2);
    EXPECT_EQ(w.icon->transform.localScale, eng::Vec3(5, 5, 1));
    EXPECT_TRUE(w.playerIcon->spriteRenderer->flipX);
    EXPECT_FALSE(w.playerIcon->animator->getBool("OnAir")) << "the release was not a launch";
    EXPECT_FLOAT_EQ(w.playerIcon->animator->getFloat("Mode"), 0);
    EXPECT_FALSE(w.playerIcon->animator->getBool("Charge")) << "the cancelled charge shows";
}

TEST(PlayerIcon, FlickersInThunderAndIsWhiteElsewhere) {
    PlayerWorld w;
    PlayerIcon& icon = *w.playerIcon;
    w.mc->inThunder = true;
    w.frames(3);  // 0.05 s
    EXPECT_EQ(icon.spriteRenderer->color, icon.thunderColor1);
    w.frames(6);  // 0.15 s
    EXPECT_EQ(icon.spriteRenderer->color, icon.thunderColor2);
    // Thirteen thunder frames in all, about 0.217 s.
    w.frames(4);  // past 0.2 s: the clock starts over, the colour stays for that frame
    EXPECT_LT(icon.time, 0.1f);
    w.mc->inThunder = false;
    w.frames(1);
    EXPECT_EQ(icon.spriteRenderer->color, eng::Rgba::white());
    const float kept = icon.time;
    w.frames(5);
    EXPECT_FLOAT_EQ(icon.time, kept) << "the flicker clock waits for the next thunder";
}

TEST(PlayerIcon, ExpantionRestoresTheFullSizeAtOnce) {
    PlayerWorld w;
    // No frame runs before the check, so the method must set the size itself and not leave it to a
    // later update.
    w.icon->transform.localScale = {0, 0, 0};
    w.playerIcon->Expantion();
    EXPECT_EQ(w.icon->transform.localScale, eng::Vec3(8, 8, 1));
}

}  // namespace
