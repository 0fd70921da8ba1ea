// The house advertisement in the real executable: the game's frames wait behind it, but the
// script's frames go on, so a Back scripted while it shows closes it (as a phone's back does),
// and a tap on its close box closes it without reaching the game beneath.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "support/test_support.h"

namespace {

using testing_support::runGame;
using testing_support::TempDir;

// From Stage1: Back opens the pause menu, its "Stage select" button leaves past the ad (which
// has loaded by then and opens at once), then `after` lines while the ad shows.
std::string adRun(const TempDir& dir, const std::string& after) {
    const std::string script = dir.path() + "/ad.txt";
    std::ofstream(script) << "400 back\n440 down 640 200\n441 up\n" << after;
    auto run = runGame({"--headless", "--scene", "Stage1", "--input", script, "--frames", "700",
                        "--save-dir", dir.path(), "--verbose"});
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("HandleAdOpened"), std::string::npos) << run.output;
    return run.output;
}

TEST(HouseAd, AScriptedBackWhileItShowsClosesIt) {
    NEEDS_PROCESSES_AND_THREADS();
    TempDir dir;
    const std::string out = adRun(dir, "520 back\n");
    EXPECT_NE(out.find("back: closes the advertisement at frame 520"), std::string::npos) << out;
    EXPECT_NE(out.find("HandleAdClosed"), std::string::npos) << out;
}

TEST(HouseAd, ATapOnItsCloseBoxClosesItAndNothingBeneath) {
    NEEDS_PROCESSES_AND_THREADS();
    TempDir dir;
    // The close box is in the top right corner, where the stage select's settings button is.
    const std::string out = adRun(dir, "520 down 1222 662\n523 up\n");
    EXPECT_NE(out.find("ads: the close box closes the advertisement at frame 523"),
              std::string::npos)
        << out;
    EXPECT_EQ(out.find("settings: the panel opens"), std::string::npos) << out;
}

}  // namespace
