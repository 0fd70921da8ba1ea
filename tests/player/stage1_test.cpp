// The first stage as a player meets it: the recorded clear replays through the game itself,
// headless, and reaches the goal with the records saved.
#include <gtest/gtest.h>

#include <string>

#include "support/test_support.h"

namespace {

TEST(PlayerStage1, TheRecordedInputClearsTheStage) {
    testing_support::TempDir save;
    const std::string input = std::string(CHARGEBALL_SOURCE_DIR) + "/tests/replays/stage1-clear.txt";
    auto run = testing_support::runGame({"--headless", "--scene", "Stage1", "--input", input,
                                         "--frames", "1650", "--save-dir", save.path()});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output.find("[error]"), std::string::npos) << run.output;
    auto prefs = testing_support::runGame({"--print-prefs", "--save-dir", save.path()});
    EXPECT_NE(prefs.output.find("ClearStage=1"), std::string::npos) << prefs.output;
    EXPECT_EQ(prefs.output.find("Time_Stage1=5999"), std::string::npos) << prefs.output;
}

}  // namespace
