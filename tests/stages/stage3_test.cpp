// The third stage, the stormy sky, as a player meets it: the recorded clear replays through the
// game itself, headless, past the thunder clouds, the wind and the chasing puffs to the goal, and
// the records are saved.
#include <gtest/gtest.h>

#include <string>

#include "support/test_support.h"

namespace {

TEST(Stage3Sky, TheRecordedInputClearsTheStage) {
    testing_support::TempDir save;
    const std::string input = std::string(CHARGEBALL_SOURCE_DIR) + "/tests/replays/stage3-clear.txt";
    auto run = testing_support::runGame({"--headless", "--scene", "Stage3", "--input", input,
                                         "--frames", "1500", "--save-dir", save.path()});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output.find("[error]"), std::string::npos) << run.output;
    auto prefs = testing_support::runGame({"--print-prefs", "--save-dir", save.path()});
    EXPECT_NE(prefs.output.find("ClearStage=3"), std::string::npos) << prefs.output;
    EXPECT_NE(prefs.output.find("Time_Stage3="), std::string::npos) << prefs.output;
    EXPECT_EQ(prefs.output.find("Time_Stage3=5999"), std::string::npos) << prefs.output;
}

}  // namespace
