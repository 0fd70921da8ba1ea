// --frame-stats: a line of timings a frame and a summary at the end, from the real executable;
// the summary's figures from known frames.
#include "app/frame_stats.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "support/test_support.h"

namespace {

using chargeball::FrameTimes;

// Frame i gets number i, so a frame number found in a summary also indexes the totals passed in.
// Draw is half the total, which puts the two columns in the same order but with different values,
// so a summary that copied one column's figure into another would show.
std::vector<FrameTimes> framesWithTotals(const std::vector<double>& totals) {
    std::vector<FrameTimes> out;
    for (size_t i = 0; i < totals.size(); ++i) {
        FrameTimes t;
        t.frame = i;
        t.total = totals[i];
        t.draw = totals[i] / 2;
        out.push_back(t);
    }
    return out;
}

TEST(FrameStats, TheSummaryHoldsMedianP99AndTheLongestFrames) {
    // 1..100 in a scrambled order: frame i has total (i * 37) % 100 + 1.
    std::vector<double> hundred;
    // 37 shares no factor with 100, so each value from 1 to 100 turns up exactly once: frames 0, 1
    // and 2 get 1, 38 and 75, and frame 27 gets 100 (999 % 100 + 1).
    for (int i = 0; i < 100; ++i) hundred.push_back((i * 37) % 100 + 1);
    struct Case {
        const char* name;
        std::vector<double> totals;
        double median, p99;
        std::vector<uint64_t> longestFrames;
    };
    // The expected figures are values that occur, not averages: 5, 9, 9, 1 sorts to 1, 5, 9, 9 and
    // its median is the lower middle one, 5, not 7. Likewise 1 to 100 gives 50 and 99. An empty
    // longestFrames leaves the frame numbers unchecked.
    const Case cases[] = {
        {"none", {}, 0, 0, {}},
        {"one", {7}, 7, 7, {0}},
        {"ties keep the earlier frame first", {5, 9, 9, 1}, 5, 9, {1, 2, 0, 3}},
        {"a hundred", hundred, 50, 99, {}},
    };
    for (const auto& c : cases) {
        auto s = chargeball::summarise(framesWithTotals(c.totals));
        EXPECT_EQ(s.frames, c.totals.size()) << c.name;
        EXPECT_EQ(s.median.total, c.median) << c.name;
        EXPECT_EQ(s.median.draw, c.median / 2) << c.name << ": every column has its own";
        EXPECT_EQ(s.p99.total, c.p99) << c.name;
        EXPECT_EQ(s.longest.size(), std::min<size_t>(10, c.totals.size())) << c.name;
        for (size_t i = 0; i < c.longestFrames.size(); ++i)
            EXPECT_EQ(s.longest[i].frame, c.longestFrames[i]) << c.name << " #" << i;
        // Starting at 1 keeps i - 1 in range, and the loop does nothing for an empty or
        // single-entry list.
        for (size_t i = 1; i < s.longest.size(); ++i)
            EXPECT_GE(s.longest[i - 1].total, s.longest[i].total) << c.name;
    }
    // The longest of the hundred are 100 down to 91, each named by its frame.
    auto s = chargeball::summarise(framesWithTotals(hundred));
    for (size_t i = 0; i < s.longest.size(); ++i) {
        EXPECT_EQ(s.longest[i].total, 100.0 - i);
        EXPECT_EQ(hundred[s.longest[i].frame], s.longest[i].total);
    }
}

TEST(FrameStats, TheGameWritesALineAFrameAndASummary) {
    NEEDS_PROCESSES_AND_THREADS();
    testing_support::TempDir dir;
    const std::string file = dir.file("frames.txt");
    auto r = testing_support::runGame({"--headless", "--scene", "Stage1", "--frames", "40",
                                       "--save-dir", dir.path(), "--frame-stats", file});
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("frame timings: 40 frames"), std::string::npos) << r.output;

    std::istringstream in(dir.read("frames.txt"));
    std::vector<FrameTimes> rows;
    std::vector<std::string> summary;
    for (std::string line; std::getline(in, line);) {
        // Lines starting with # before the first row are skipped as heading; those after it are
        // the summary.
        if (line.rfind("#", 0) == 0) {
            if (!rows.empty()) summary.push_back(line);
            continue;
        }
        std::istringstream fields(line);
        FrameTimes t;
        ASSERT_TRUE(fields >> t.frame >> t.update >> t.physics >> t.draw >> t.present >> t.total)
            << line;
        rows.push_back(t);
    }
    ASSERT_EQ(rows.size(), 40u);
    // Gathered over the whole run, since a single frame may pass without a physics step.
    bool stepped = false;
    for (size_t i = 0; i < rows.size(); ++i) {
        const FrameTimes& t = rows[i];
        EXPECT_EQ(t.frame, i);
        EXPECT_EQ(t.present, 0) << "headless without screenshots presents nothing";
        // The parts lie inside the whole (each printed to a tenth).
        EXPECT_LE(t.update + t.physics + t.draw + t.present, t.total + 0.5) << "frame " << i;
        stepped = stepped || t.physics > 0;
    }
    EXPECT_TRUE(stepped) << "a stage steps its physics";
    // Must stop the test on failure, as the checks below index up to summary[4].
    ASSERT_EQ(summary.size(), 5u) << "nothing drawn: no overdraw line";
    EXPECT_EQ(summary[0], "# frames 40");
    // Timings differ from run to run, so only the start of the line is compared: rfind from
    // position 0 can match nowhere else.
    EXPECT_EQ(summary[1].rfind("# median update ", 0), 0u) << summary[1];
    EXPECT_EQ(summary[2].rfind("# p99 update ", 0), 0u) << summary[2];
    EXPECT_EQ(std::count(summary[3].begin(), summary[3].end(), ':'), 11) << summary[3];
    EXPECT_EQ(summary[4].rfind("# over 16 ms but present (frame: ms)", 0), 0u) << summary[4];
}

}  // namespace
