// The title intro, step by step: five pops with a squeak each, the subtitle, the white flash
// with its crash revealing the scenery and the players, then the music, the prompt and the
// button. Taps before the end of the intro do nothing; the first one after it is taken once;
// the title then bobs up and down only.
#include <cmath>

#include "front_support.h"
#include "frontend/title_button.h"
#include "frontend/title_text.h"
#include "stage_objects/flash_text.h"

namespace {

struct Title : FrontWorld {
    TitleText* title = nullptr;
    Title() {
        open("TitleScene");
        title = &component<TitleText>("Title");
    }
};

TEST(FrontendTitle, TheIntroStepByStep) {
    Title t;
    // Sampled a few frames after each step (steps fall at 0.2 s, 0.4 s ... 1.0 s, 1.4 s,
    // 2.1 s, 2.3 s and 2.5 s after the first frame).
    const struct {
        int frame;
        int muni1, muni2, crash, music;
        bool flash, scenery, prompt;
    } steps[] = {
        {6, 0, 0, 0, 0, false, false, false},   {15, 1, 0, 0, 0, false, false, false},
        {39, 3, 0, 0, 0, false, false, false},  {63, 5, 0, 0, 0, false, false, false},
        {83, 5, 0, 0, 0, false, false, false},  {87, 5, 1, 0, 0, false, false, false},
        {125, 5, 1, 0, 0, false, false, false}, {129, 5, 1, 1, 0, true, true, false},
        {141, 5, 1, 1, 0, false, true, false},  {153, 5, 1, 1, 1, false, true, true},
    };
    int at = 0;
    for (const auto& s : steps) {
        t.frames(s.frame - at);
        at = s.frame;
        SCOPED_TRACE("frame " + std::to_string(s.frame));
        EXPECT_EQ(t.plays("SE_MUNI1"), s.muni1);
        EXPECT_EQ(t.plays("SE_MUNI2"), s.muni2);
        EXPECT_EQ(t.plays("SE_CRASH"), s.crash);
        EXPECT_EQ(t.plays("BGM"), s.music);
        EXPECT_EQ(t.title->whiteFlash->activeSelf(), s.flash);
        EXPECT_EQ(t.title->tileMap->activeSelf(), s.scenery);
        EXPECT_EQ(t.title->tapText->activeSelf(), s.prompt);
        EXPECT_EQ(t.title->playerImage_4->activeSelf(), s.prompt);
        EXPECT_EQ(t.title->titleButton->buttonPlayable, s.prompt);
    }
}

TEST(FrontendTitle, APiecePopsPastItsSizeAndSettles) {
    Title t;
    eng::Transform& piece = t.title->titleImage_1->transform;
    t.frames(1);
    EXPECT_EQ(piece.localScale, eng::Vec3(0, 0, 0)) << "hidden until its pop";
    t.frames(12);  // the pop, 0.2 s in
    t.frames(12);
    EXPECT_NEAR(piece.localScale.x, 1.4f, 1e-3);
    t.frames(7);
    EXPECT_EQ(piece.localScale, eng::Vec3(1, 1, 1));
    EXPECT_EQ(t.title->titleImage_5->transform.localScale, eng::Vec3(0, 0, 0));
}

TEST(FrontendTitle, OnlyTheFirstTapAfterTheIntroIsTaken) {
    Title t;
    t.seconds(1);
    t.tapAt(t.centre());
    EXPECT_EQ(t.plays("SE_SELECT"), 0) << "during the intro";
    t.seconds(1.6f);
    auto& prompt = t.component<FlashText>("TapText");
    float interval = prompt.flashInterval;
    t.tapAt(t.centre());
    EXPECT_EQ(t.plays("SE_SELECT"), 1);
    EXPECT_NEAR(prompt.flashInterval, interval / 5, 1e-6) << "blinks five times faster";
    t.tapAt(t.centre());
    EXPECT_EQ(t.plays("SE_SELECT"), 1) << "a tap is taken once";
    EXPECT_NEAR(prompt.flashInterval, interval / 5, 1e-6);
    t.seconds(0.97f);
    EXPECT_EQ(t.plays("SE_DECIDE"), 1) << "1 s after the tap";
}

TEST(FrontendTitle, TheTitleBobsOnlyUpAndDown) {
    Title t;
    t.frames(1);
    const eng::Vec3 home = t.title->transform().position();
    t.seconds(2.6f);
    float lowest = home.y, highest = home.y;
    for (int i = 0; i < 240; ++i) {
        t.frames(1);
        eng::Vec3 now = t.title->transform().position();
        EXPECT_EQ(now.x, home.x);
        EXPECT_EQ(now.z, home.z);
        EXPECT_NEAR(now.y,
                    home.y + std::sin(t.title->time * t.title->shakeSpeed) * t.title->shakeRange,
                    1e-5);
        lowest = std::min(lowest, now.y);
        highest = std::max(highest, now.y);
    }
    EXPECT_NEAR(highest - home.y, t.title->shakeRange, 1e-2);
    EXPECT_NEAR(home.y - lowest, t.title->shakeRange, 1e-2);
}

}  // namespace
