// A first play of the whole game through the real executable: the recorded journey of
// tests/replays/journey.txt (title, opening story, stage select, Stage1 to its goal, result,
// the way back past the house ad) must leave a save that shows the story watched and the
// first stage cleared.
#include <gtest/gtest.h>

#include <string>

#include "support/test_support.h"

namespace {

using testing_support::runGame;
using testing_support::TempDir;

const std::string kJourney = std::string(CHARGEBALL_SOURCE_DIR) + "/tests/replays/journey.txt";

// The line `key=...` of the saved values, or an empty string.
std::string savedLine(const std::string& prefs, const std::string& key) {
    size_t at = prefs.rfind("\n" + key + "=");
    if (at == std::string::npos) {
        if (prefs.rfind(key + "=", 0) != 0) return {};
        at = 0;
    } else {
        ++at;
    }
    return prefs.substr(at, prefs.find('\n', at) - at);
}

TEST(JourneyReplay, AFreshSaveEndsWithTheStoryWatchedAndStage1Cleared) {
    NEEDS_PROCESSES_AND_THREADS();
    TempDir save;
    auto run =
        runGame({"--headless", "--input", kJourney, "--frames", "5660", "--save-dir", save.path()});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output.find("[error]"), std::string::npos) << run.output;
    // The way back to the stage select passes the ad, which closes by itself.
    EXPECT_NE(run.output.find("HandleAdOpened"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("HandleAdClosed"), std::string::npos) << run.output;

    auto prefs = runGame({"--print-prefs", "--save-dir", save.path()});
    ASSERT_EQ(prefs.status, 0) << prefs.output;
    EXPECT_EQ(savedLine(prefs.output, "OpeningViewed"), "OpeningViewed=1") << prefs.output;
    EXPECT_EQ(savedLine(prefs.output, "ClearStage"), "ClearStage=1") << prefs.output;
    // A real clear also records a time under the limit's placeholder.
    EXPECT_NE(savedLine(prefs.output, "Time_Stage1"), "Time_Stage1=5999") << prefs.output;
}

}  // namespace
