// Without a haptic device, vibrating is a debug line naming the length.
#include "engine/platform/vibrate.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "engine/base/log.h"

namespace {

TEST(PlatformVibrate, LogsTheLengthWhereNothingCanVibrate) {
    // The length is logged where no haptic device can be found, so a machine that has one skips
    // the test. A failed init counts as having none, and && then keeps SDL_NumHaptics from being
    // asked.
    if (SDL_InitSubSystem(SDL_INIT_HAPTIC) == 0 && SDL_NumHaptics() > 0)
        GTEST_SKIP() << "this machine has a haptic device";
    struct Case {
        int ms;
        const char* line;  // nullptr: no line
    };
    // Zero and negative lengths leave no line at all, and 60000 is logged as 5000: the length is
    // capped before it is logged.
    const Case cases[] = {
        {50, "vibrate 50 ms"}, {0, nullptr}, {-3, nullptr}, {60000, "vibrate 5000 ms"}};
    for (const Case& c : cases) {
        eng::log::Capture log;
        eng::Vibrate(c.ms);
        if (!c.line) {
            EXPECT_TRUE(log.lines().empty()) << c.ms;
            continue;
        }
        ASSERT_EQ(log.lines().size(), 1u) << c.ms;
        EXPECT_EQ(log.lines()[0].text, c.line);
        EXPECT_EQ(log.lines()[0].level, eng::log::Level::Debug);
    }
}

}  // namespace
