// The one-switch clears kept in tests/replays (tools/record-clears.sh --one-switch makes them
// again after a course changes): each is taps only, says it is one-switch play, and replays to
// a clear of its stage whatever the save's own setting.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "support/test_support.h"

namespace {

TEST(OneSwitchClears, EachKeptClearIsTapsOnlyAndReplaysToAClear) {
    NEEDS_PROCESSES_AND_THREADS();
    int kept = 0;
    for (int stage = 1; stage <= 5; ++stage) {
        const std::string path = std::string(CHARGEBALL_SOURCE_DIR) + "/tests/replays/stage" +
                                 std::to_string(stage) + "-one-switch.txt";
        if (!std::filesystem::exists(path)) continue;
        ++kept;
        SCOPED_TRACE(path);
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        const std::string script = text.str();
        std::smatch frames;
        ASSERT_TRUE(std::regex_search(script, frames, std::regex("--frames ([0-9]+)")));
        // One switch: a press and its release, nothing that aims.
        std::istringstream lines(script);
        std::string line;
        bool saysOneSwitch = false;
        while (std::getline(lines, line)) {
            if (line.empty() || line[0] == '#') continue;
            if (line.find(" one-switch on") != std::string::npos) {
                saysOneSwitch = true;
                continue;
            }
            EXPECT_TRUE(
                std::regex_match(line, std::regex("[0-9]+ (down [0-9.e+-]+ [0-9.e+-]+|up)")))
                << line;
        }
        EXPECT_TRUE(saysOneSwitch);
        testing_support::TempDir save;
        const std::string scene = "Stage" + std::to_string(stage);
        auto run =
            testing_support::runGame({"--headless", "--scene", scene, "--input", path, "--frames",
                                      frames[1].str(), "--save-dir", save.path()});
        ASSERT_EQ(run.status, 0) << run.output;
        auto prefs = testing_support::runGame({"--print-prefs", "--save-dir", save.path()});
        EXPECT_EQ(testing_support::savedValue(prefs.output, "ClearStage"), stage) << prefs.output;
        EXPECT_LT(testing_support::savedValue(prefs.output, "Time_" + scene), 5999);
    }
    EXPECT_EQ(kept, 5) << "the one-switch bot's clears of all five stages are kept";
}

}  // namespace
