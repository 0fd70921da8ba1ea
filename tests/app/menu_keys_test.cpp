// The menus without a pointer, through the real executable: tests/replays/menus-keys.txt (the
// keyboard) and menus-gamepad.txt (a gamepad) walk a fresh save from the title through the story
// and the stage select into Stage1, launch, pause, go back to the stage select and the title and
// quit there, each step where the log says it happened, in order.
#include <gtest/gtest.h>

#include <string>

#include "support/test_support.h"

namespace {

class MenusWithoutAPointer : public testing::TestWithParam<const char*> {};

TEST_P(MenusWithoutAPointer, WalkTitleToStageAndBack) {
    NEEDS_PROCESSES_AND_THREADS();
    testing_support::TempDir save;
    const std::string script =
        std::string(CHARGEBALL_SOURCE_DIR) + "/tests/replays/menus-" + GetParam() + ".txt";
    auto run = testing_support::runGame({"--headless", "--input", script, "--frames", "3600",
                                         "--verbose", "--save-dir", save.path()});
    ASSERT_EQ(run.status, 0) << run.output;
    const char* steps[] = {"stage select: taps open",    "stage: play opened",
                           "player: charge started",     "player: launched",
                           "back: the pause menu opens", "stage select: taps open",
                           "back: to the title",         "title: the player quits"};
    size_t at = 0;
    for (const char* step : steps) {
        const size_t found = run.output.find(step, at);
        ASSERT_NE(found, std::string::npos) << "no '" << step << "' after the steps before\n"
                                            << run.output;
        at = found + 1;
    }
    // Nothing was pressed by a pointer: the story was watched through.
    auto prefs = testing_support::runGame({"--print-prefs", "--save-dir", save.path()});
    EXPECT_EQ(testing_support::savedValue(prefs.output, "OpeningViewed"), 1) << prefs.output;
}

INSTANTIATE_TEST_SUITE_P(Devices, MenusWithoutAPointer, testing::Values("keys", "gamepad"));

}  // namespace
