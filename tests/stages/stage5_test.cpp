// The extra stage as a player meets it: the recorded clear replays through the game itself,
// headless, and reaches the goal with the stage marked cleared and its best time saved.
#include <gtest/gtest.h>

#include <string>

#include "support/test_support.h"

namespace {

TEST(Stage5Course, TheRecordedInputClearsTheStage) {
    testing_support::TempDir save;
    const std::string input = std::string(CHARGEBALL_SOURCE_DIR) + "/tests/replays/stage5-clear.txt";
    auto run = testing_support::runGame({"--headless", "--scene", "Stage5", "--input", input,
                                         "--frames", "1200", "--save-dir", save.path()});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output.find("[error]"), std::string::npos) << run.output;
    auto prefs = testing_support::runGame({"--print-prefs", "--save-dir", save.path()});
    EXPECT_NE(prefs.output.find("ClearStage=5"), std::string::npos) << prefs.output;
    // The best time is saved in whole seconds, under the 5999 of a stage never cleared.
    const auto at = prefs.output.find("Time_Stage5=");
    ASSERT_NE(at, std::string::npos) << prefs.output;
    EXPECT_LT(std::stoi(prefs.output.substr(at + 12)), 5999) << prefs.output;
}

}  // namespace
