// A run shared as a link: it reads back to the same run (the recorded clears, the demos and edge
// cases among them), the recorded clears fit links well under 8 KB, and a text that is not such
// a run (cut short, mistyped, of another kind, out of bounds) is refused with its reason.
#include "core/run_share.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "engine/input/input_script.h"
#include "support/test_support.h"

namespace {

using Kind = eng::PointerEvent::Kind;

// Builds a run from the stage's recorded script, filling the result fields with fixed sample
// values. The script must hold at least one event, since the last one sets the length. A parse
// failure is reported with the parser's error but does not stop the caller.
RunFile scriptRun(int stage) {
    const std::string path = std::string(CHARGEBALL_SOURCE_DIR) + "/tests/replays/stage" +
                             std::to_string(stage) + "-clear.txt";
    eng::InputScript script;
    std::string error;
    EXPECT_TRUE(script.parse(testing_support::fileBytes(path), path, error)) << error;
    RunFile run;
    run.version = "0.1.0";
    run.stage = stage;
    // Wider than 32 bits and different for each stage, so a hash cut short or mixed up between
    // runs would show in the comparison.
    run.contentHash = 0x58bfdf6a9131f517ull + static_cast<uint64_t>(stage);
    run.events = script.events();
    // The count has to lie past the last event's frame, or Decode refuses the run; the extra 600
    // also leave room for the time set below.
    run.frames = run.events.back().frame + 600;
    run.time = 51.099392f;
    run.coins = 50;
    run.score = 599;
    run.rank = 3;
    return run;
}

// Pass the decoded run as b: only its positions are checked for being empty. Floats are compared
// exactly, and every mismatch is reported because no check here ends the test.
void expectSameRun(const RunFile& a, const RunFile& b, const std::string& what) {
    EXPECT_EQ(a.version, b.version) << what;
    EXPECT_EQ(a.stage, b.stage) << what;
    EXPECT_EQ(a.contentHash, b.contentHash) << what;
    EXPECT_EQ(a.frames, b.frames) << what;
    EXPECT_EQ(a.time, b.time) << what;
    EXPECT_EQ(a.coins, b.coins) << what;
    EXPECT_EQ(a.score, b.score) << what;
    EXPECT_EQ(a.rank, b.rank) << what;
    EXPECT_EQ(a.events, b.events) << what;
    EXPECT_TRUE(b.positions.empty()) << what << ": places are not carried";
}

TEST(RunShare, RunsReadBackAsTheyWereShared) {
    std::vector<std::pair<std::string, RunFile>> runs;
    for (int stage = 1; stage <= 5; ++stage)
        runs.emplace_back("the recorded clear of Stage" + std::to_string(stage), scriptRun(stage));
    RunFile edge = scriptRun(1);
    // Events share frames 0, 90000 and 90001, so both a zero step and a very long one between
    // events must survive. The smallest positive float and the last float below 720 would be lost
    // by any rounding of coordinates.
    edge.events = {{Kind::Down, 0, 0, 0},
                   {Kind::Move, 0, -0.0f, 720},
                   {Kind::Back, 0},
                   {Kind::Up, 90000},
                   {Kind::Down, 90000, 1280, 0.1f},
                   {Kind::Move, 90001, std::numeric_limits<float>::denorm_min(), 719.99994f},
                   {Kind::Up, 90001}};
    // The smallest count that holds the last event: frame 90001 needs 90002 frames.
    edge.frames = 90002;
    // Given only to show that they are dropped on the way.
    edge.positions = {{1, 2}, {3, 4}};
    edge.version = std::string(64, 'v');
    runs.emplace_back("presses at frame 0, the screen's corners, a long wait, places", edge);
    RunFile quiet = scriptRun(2);
    quiet.events.clear();
    quiet.coins = quiet.score = quiet.rank = 0;
    runs.emplace_back("no press at all", quiet);

    for (const auto& [what, run] : runs) {
        const std::string text = run_share::Encode(run);
        std::string why;
        std::optional<RunFile> back = run_share::Decode(text, why);
        ASSERT_TRUE(back) << what << ": " << why;
        RunFile expected = run;
        expected.positions.clear();
        expectSameRun(expected, *back, what);
        // The same from a whole link and from the file the desktop writes.
        for (const std::string& carrier :
             {"https://example.org/chargeball/#" + std::string(run_share::kLinkKey) + text,
              run_share::ShareFileText(run)}) {
            // Decode takes the bare text, a whole link and the file's text alike, so it has to
            // find the run within each carrier.
            back = run_share::Decode(carrier, why);
            ASSERT_TRUE(back) << what << ": " << why;
            expectSameRun(expected, *back, what + " (in a link or a file)");
        }
    }
}

TEST(RunShare, TheRecordedClearsFitLinksOfAFewKilobytes) {
    for (int stage = 1; stage <= 5; ++stage) {
        const size_t bytes = run_share::Encode(scriptRun(stage)).size();
        // Only the run's own text is measured, not the address in front of it.
        EXPECT_LT(bytes, 8 * 1024u) << "Stage" << stage;
        std::printf("Stage%d: %zu events, a link's run of %zu bytes\n", stage,
                    scriptRun(stage).events.size(), bytes);
    }
}

TEST(RunShare, TextsThatAreNoSharedRunAreRefusedWithTheirReason) {
    const std::string good = run_share::Encode(scriptRun(1));
    std::string flipped = good;
    // Always a real change of one letter: 'A' becomes 'B', anything else becomes 'A'. Length and
    // alphabet stay valid, so the refusal must come from noticing altered content.
    flipped[good.size() / 2] = flipped[good.size() / 2] == 'A' ? 'B' : 'A';
    RunFile badStage = scriptRun(1);
    // This run and those below go through Encode, which writes them without complaint; their text
    // is well formed, so Decode must refuse the values themselves.
    badStage.stage = 9;
    RunFile tooLong = scriptRun(1);
    // One past the limit, the first count that is too long.
    tooLong.frames = run_share::kMaxFrames + 1;
    RunFile badTime = scriptRun(1);
    badTime.time = 1e6f;
    RunFile outside = scriptRun(1);
    outside.events[0].x = 1e9f;
    RunFile laterKind = scriptRun(1);
    laterKind.events[5].kind = static_cast<Kind>(5);  // an action of a later game
    RunFile lateEvent = scriptRun(1);
    // Equal is already too late: frames count from 0, so an event at frame 90001 does not fit in a
    // run of 90001 frames.
    lateEvent.frames = lateEvent.events.back().frame;

    struct Case {
        const char* what;
        std::string text;
        const char* why;  // what the reason says
    } cases[] = {
        {"nothing", "", "no shared run"},
        {"a comment alone", "# a run\n", "no shared run"},
        {"another kind", "r2." + good.substr(3), "another kind ('r2')"},
        {"a letter no run is written in", good.substr(0, 10) + "*" + good.substr(11),
         "letters no run is written in"},
        {"cut short", good.substr(0, good.size() / 2), "the link is damaged"},
        {"one letter changed", flipped, "changed on the way"},
        {"too long to be a run", "r1." + std::string(run_share::kMaxTextBytes, 'A'),
         "more than any run"},
        {"a stage the game has not", run_share::Encode(badStage), "Stage9"},
        {"longer than an hour", run_share::Encode(tooLong), "longer than any stage"},
        {"a time its frames cannot hold", run_share::Encode(badTime), "does not fit"},
        {"a press far outside the screen", run_share::Encode(outside), "outside the screen"},
        {"an action of a later game", run_share::Encode(laterKind), "does not know"},
        {"a press after its last frame", run_share::Encode(lateEvent), "go past"},
    };
    for (const Case& c : cases) {
        // Fresh for each case, so a reason left from the previous one cannot satisfy the search
        // below.
        std::string why;
        EXPECT_FALSE(run_share::Decode(c.text, why)) << c.what;
        EXPECT_NE(why.find(c.why), std::string::npos) << c.what << ": " << why;
    }
}

TEST(RunShare, AFileNameSaysTheStageAndTheTime) {
    RunFile run = scriptRun(3);
    // 92.7 s is 1 min 32.7 s, and the name drops the fraction: 1m32s, not 1m33s.
    run.time = 92.7f;
    EXPECT_EQ(run_share::ShareFileName(run), "run-stage3-1m32s.txt");
}

}  // namespace
