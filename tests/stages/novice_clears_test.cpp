// The novice bot plays as a first-time player might (the same route, with errors of power and
// angle, a moment to react, late brakes and no detours for big coins), each seed its own run on
// a fresh save, headless. A stage a newcomer can learn is cleared by it on nine seeds of ten.
#include <gtest/gtest.h>

#include <future>
#include <ostream>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace {

struct NoviceCase {
    int stage;
    int frames;  // a bound on one run: far beyond the slowest clear seen
};
const NoviceCase kStages[] = {{1, 18000}, {2, 42000}, {3, 30000}, {4, 40000}, {5, 54000}};
void PrintTo(const NoviceCase& c, std::ostream* os) {
    *os << "Stage" << c.stage << ", " << c.frames << " frames";
}

// A sanitized game runs some fifty times slower: there two short runs of each stage check that
// the bot's play is clean, and the clears are counted in the normal build only.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif
constexpr int kSeeds = kSanitized ? 2 : 10;
constexpr int kSanitizedFrames = 1500;
constexpr int kRunsAtOnce = 4;

class NoviceClears : public testing::TestWithParam<NoviceCase> {};

// One seed's run on a fresh save: true when the stage was cleared.
bool clearsOnSeed(const NoviceCase& c, int seed) {
    using testing_support::savedValue;
    testing_support::TempDir save;
    const int frames = kSanitized ? kSanitizedFrames : c.frames;
    auto run = testing_support::runGame(
        {"--headless", "--scene", "Stage" + std::to_string(c.stage), "--autoplay=novice", "--seed",
         std::to_string(seed), "--frames", std::to_string(frames), "--save-dir", save.path()});
    EXPECT_EQ(run.status, 0) << "seed " << seed << ": " << run.output;
    auto prefs = testing_support::runGame({"--print-prefs", "--save-dir", save.path()});
    return savedValue(prefs.output, "ClearStage") >= c.stage;
}

TEST_P(NoviceClears, OnNineSeedsOfTen) {
    NEEDS_PROCESSES_AND_THREADS();
    const NoviceCase c = GetParam();
    // The runs are separate processes: a few at a time keep the test short.
    int clears = 0;
    for (int first = 1; first <= kSeeds; first += kRunsAtOnce) {
        std::vector<std::future<bool>> runs;
        for (int seed = first; seed < first + kRunsAtOnce && seed <= kSeeds; ++seed)
            runs.push_back(std::async(std::launch::async, clearsOnSeed, c, seed));
        for (auto& run : runs) clears += run.get() ? 1 : 0;
    }
    if (!kSanitized) {
        EXPECT_GE(clears, 9);
    }
}

INSTANTIATE_TEST_SUITE_P(Stages, NoviceClears, testing::ValuesIn(kStages),
                         [](const testing::TestParamInfo<NoviceCase>& info) {
                             return "Stage" + std::to_string(info.param.stage);
                         });

}  // namespace
