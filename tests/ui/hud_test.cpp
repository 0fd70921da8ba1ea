// The HUD of the game scene: the clock, the coin count and the key icons.
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/text.h"
#include "support/in_game_scene.h"
#include "ui/key_counter.h"

namespace {

TEST(UiHud, TheClockShowsMinutesAndTwoDigitSecondsEveryFrameEvenWhilePaused) {
    // Seconds are cut, not rounded: 59.99 stays "0:59", and 65.9 gives 1 minute and 5 seconds.
    // Minutes have no hour rollover, so 6000 reads "100:00".
    struct Case {
        float time;
        const char* text;
    } cases[] = {{0, "0:00"},     {9.99f, "0:09"}, {59.99f, "0:59"},
                 {65.9f, "1:05"}, {600, "10:00"},  {6000, "100:00"}};
    InGameScene s;
    s.run(1);  // during the lead-in: the clock does not run by itself
    for (const Case& c : cases) {
        // The time is set before the frame because the text is read back only after the scene has
        // run once.
        s.flow->time = c.time;
        s.run(1);
        EXPECT_EQ(s.component<eng::Text>("TimerText").text, c.text) << c.time;
    }
    // With time scale 0 the label must still pick up the new value, 61 becoming "1:01".
    s.world.time().timeScale = 0;
    s.flow->time = 61;
    s.run(1);
    EXPECT_EQ(s.component<eng::Text>("TimerText").text, "1:01");
}

TEST(UiHud, TheCoinCountFollowsTheStageFlow) {
    InGameScene s;
    s.run(1);
    EXPECT_EQ(s.component<eng::Text>("CoinText").text, "0");
    s.flow->coin = 37;
    s.run(1);
    EXPECT_EQ(s.component<eng::Text>("CoinText").text, "37");
}

TEST(UiHud, OneKeyIconIsShownPerKeyInHandWhenAsked) {
    // Out-of-range counts clamp: -1 lights nothing, 7 lights all five.
    struct Case {
        int keys;
        int shown;
    } cases[] = {{-1, 0}, {0, 0}, {1, 1}, {3, 3}, {5, 5}, {7, 5}};
    InGameScene s;
    s.run(1);
    auto& keys = s.component<KeyCounter>("KeyIcon");
    // Stops the test here on a wrong size, since the loop indexes keyList up to 4.
    ASSERT_EQ(keys.keyList.size(), 5u);
    for (const Case& c : cases) {
        s.flow->keyCount = c.keys;
        keys.SetKeyIcon();
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(keys.keyList[i]->activeSelf(), i < c.shown) << c.keys << " keys, icon " << i;
    }
    // The last case left all five icons on, so icon 4 would go dark if a frame alone refreshed
    // them.
    s.flow->keyCount = 0;
    s.run(1);
    EXPECT_TRUE(keys.keyList[4]->activeSelf()) << "the icons change only when SetKeyIcon is called";
}

}  // namespace
