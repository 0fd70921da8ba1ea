// The novice bot plays as a first-time player might (the same route, with errors of power and
// angle, a moment to react, late brakes and no detours for big coins), each seed its own run on
// a fresh save, headless. A stage a newcomer can learn is cleared by it on nine seeds of ten.
#include <gtest/gtest.h>

#include <string>

#include "support/test_support.h"

namespace {

struct NoviceCase {
    int stage;
    int frames;  // a bound on one run: far beyond the slowest clear seen
};
// Stage2, Stage4 and Stage5 are not yet within reach of the novice on nine seeds of ten.
const NoviceCase kStages[] = {{1, 18000}, {3, 30000}};

TEST(NoviceClears, EachLearnedStageOnNineSeedsOfTen) {
    NEEDS_PROCESSES_AND_THREADS();
    using testing_support::savedValue;
    for (const NoviceCase& c : kStages) {
        const std::string stage = "Stage" + std::to_string(c.stage);
        SCOPED_TRACE(stage);
        int clears = 0;
        for (int seed = 1; seed <= 10; ++seed) {
            testing_support::TempDir save;
            auto run =
                testing_support::runGame({"--headless", "--scene", stage, "--autoplay=novice",
                                          "--seed", std::to_string(seed), "--frames",
                                          std::to_string(c.frames), "--save-dir", save.path()});
            ASSERT_EQ(run.status, 0) << run.output;
            auto prefs = testing_support::runGame({"--print-prefs", "--save-dir", save.path()});
            if (savedValue(prefs.output, "ClearStage") >= c.stage) ++clears;
        }
        EXPECT_GE(clears, 9);
    }
}

}  // namespace
