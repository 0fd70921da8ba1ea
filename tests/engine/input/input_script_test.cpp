// Pointer scripts: what a line may say, the exact place of every mistake, frame-by-frame delivery,
// and recordings that replay to the very same events.
#include "engine/input/input_script.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>

#include "engine/base/log.h"

namespace {

using Kind = eng::PointerEvent::Kind;

// One text holds the layouts the parser accepts: whole-line and trailing comments, a blank line,
// leading spaces, a tab as separator, a CRLF ending and a last line with no newline. Numbers may
// carry a plus sign or an exponent (1e2 is read as 100), and two events may share frame 3.
TEST(InputScriptParse, ReadsEventsCommentsAndBlankLines) {
    const char* text =
        "# a short flick\n"
        "\n"
        "0 down 100 200.5   # press\n"
        "   3\tmove -4.25 1e2\n"
        "3 up\r\n"
        "5 back\n"
        "10 down +7 0";
    eng::InputScript script;
    std::string error;
    ASSERT_TRUE(script.parse(text, "flick.txt", error)) << error;
    // The fields run kind, frame, x, y. Up and Back name no place, so their x and y stay at the
    // defaults, and the comparison below expects the parser to leave them so too.
    const std::vector<eng::PointerEvent> expected = {{Kind::Down, 0, 100.f, 200.5f},
                                                     {Kind::Move, 3, -4.25f, 100.f},
                                                     {Kind::Up, 3},
                                                     {Kind::Back, 5},
                                                     {Kind::Down, 10, 7.f, 0.f}};
    EXPECT_EQ(script.events(), expected);
}

// One malformed script and the error it must give. The last argument of the suite turns `what`
// into the test's name, so it must be unique and hold only letters, digits and underscores.
struct BadScript {
    const char* what;
    const char* text;
    const char* where;    // expected start of the error
    const char* message;  // a fragment of what was expected
};

class InputScriptBadLine : public testing::TestWithParam<BadScript> {};

// Runs once for each BadScript. The caller's error string and the log must carry the same text, so
// a mistake reads alike wherever it is seen.
TEST_P(InputScriptBadLine, ReportsFileAndLine) {
    const BadScript& bad = GetParam();
    eng::InputScript script;
    std::string error;
    eng::log::Capture capture;
    EXPECT_FALSE(script.parse(bad.text, "play.txt", error));
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // check: the error has to begin with file and line.
    EXPECT_EQ(error.rfind(bad.where, 0), 0u) << error;
    EXPECT_NE(error.find(bad.message), std::string::npos) << error;
    ASSERT_EQ(capture.lines().size(), 1u);
    EXPECT_EQ(capture.lines()[0].text, error);
    EXPECT_TRUE(script.events().empty());  // never half-loaded
    // With no events kept there is nothing left to deliver, so a refused script counts as finished
    // at once. DecreasingFrames shows the point: its first two lines are good, yet neither stays.
    EXPECT_TRUE(script.finished());
}

INSTANTIATE_TEST_SUITE_P(
    Lines, InputScriptBadLine,
    testing::Values(
        BadScript{"UnknownVerb", "0 down 1 2\n1 jump 3 4\n", "play.txt:2: ",
                  "expected 'FRAME down X Y', 'FRAME move X Y', 'FRAME up', 'FRAME back', "
                  "'FRAME key|pad ACTION down|up', 'FRAME stick X Y' or 'FRAME one-switch on|off', "
                  "got 'jump'"},
        BadScript{"OneSwitchNeitherOnNorOff", "0 one-switch yes\n",
                  "play.txt:1: ", "expected 'FRAME one-switch on|off'"},
        BadScript{"OnlyFrame", "# start\n5\n", "play.txt:2: ", "expected 'FRAME down X Y'"},
        BadScript{"MissingY", "\n\n2 move 3\n", "play.txt:3: ", "missing Y"},
        BadScript{"MissingXY", "2 down\n", "play.txt:1: ", "missing X"},
        BadScript{"NegativeFrame", "-1 up\n", "play.txt:1: ", "must not be negative"},
        BadScript{"FrameNotANumber", "first up\n", "play.txt:1: ", "expected a frame number"},
        BadScript{"FractionalFrame", "1.5 up\n", "play.txt:1: ", "expected a frame number"},
        BadScript{"ExtraAfterUp", "1 up now\n", "play.txt:1: ", "got extra words from 'now'"},
        BadScript{"ExtraAfterBack", "1 back 2 3\n",
                  "play.txt:1: ", "expected 'FRAME back', got extra words from '2'"},
        BadScript{"ExtraAfterMove", "1 move 1 2 3\n", "play.txt:1: ", "extra words from '3'"},
        BadScript{"XNotANumber", "1 down left 2\n", "play.txt:1: ", "number for X, got 'left'"},
        BadScript{"YNotFinite", "1 down 1 inf\n", "play.txt:1: ", "number for Y, got 'inf'"},
        BadScript{"UnknownAction", "1 key jump down\n", "play.txt:1: ",
                  "expected an action (press, up, down, left, right or other), got 'jump'"},
        BadScript{"ActionWithoutState", "1 pad press\n",
                  "play.txt:1: ", "expected 'FRAME pad ACTION down|up', missing down or up"},
        BadScript{"ActionBadState", "1 key left held\n",
                  "play.txt:1: ", "expected down or up, got 'held'"},
        BadScript{"ActionExtra", "1 key left up now\n",
                  "play.txt:1: ", "got extra words from 'now'"},
        BadScript{"StickBeyondItsReach", "1 stick 1.5 0\n",
                  "play.txt:1: ", "a stick's place is -1 to 1 each way, got 1.5 0"},
        BadScript{"DecreasingFrames", "4 down 1 1\n4 move 2 2\n\n3 up\n",
                  "play.txt:4: ", "events must be in frame order"}),
    [](const testing::TestParamInfo<BadScript>& info) { return std::string(info.param.what); });

// Delivery moves forward through the script: each call hands over the events up to and including
// the asked frame that were not handed over before. Frames are therefore asked for in rising
// order.
TEST(InputScriptDelivery, GivesEachFrameItsEventsInFileOrder) {
    eng::InputScript script;
    std::string error;
    ASSERT_TRUE(script.parse("1 down 5 5\n1 move 6 6\n3 up\n6 down 0 0\n", "s.txt", error));
    EXPECT_TRUE(script.eventsFor(0).empty());
    std::vector<eng::PointerEvent> frame1 = script.eventsFor(1);
    ASSERT_EQ(frame1.size(), 2u);
    EXPECT_EQ(frame1[0].kind, Kind::Down);
    EXPECT_EQ(frame1[1].kind, Kind::Move);
    EXPECT_TRUE(script.eventsFor(2).empty());
    // Frames 3 to 5 skipped: their release still arrives, before the next press.
    std::vector<eng::PointerEvent> late = script.eventsFor(6);
    ASSERT_EQ(late.size(), 2u);
    EXPECT_EQ(late[0].kind, Kind::Up);
    EXPECT_EQ(late[1].kind, Kind::Down);
    EXPECT_TRUE(script.finished());
    EXPECT_TRUE(script.eventsFor(7).empty());
}

// The path itself opens the message, with no line number, since no line was read.
TEST(InputScriptLoad, MissingFileIsAnErrorNamingIt) {
    eng::InputScript script;
    std::string error;
    eng::log::Capture capture;
    EXPECT_FALSE(script.load("/nonexistent/chargeball/input.txt", error));
    EXPECT_EQ(error.rfind("/nonexistent/chargeball/input.txt: ", 0), 0u) << error;
    EXPECT_EQ(capture.lines().size(), 1u);
}

TEST(InputRecorderRoundTrip, ReplaysTheSameEvents) {
    std::string folder = testing::TempDir() + "input_script_test_XXXXXX";
    // mkdtemp writes the unique name over the six X's in place, so it needs the string's own
    // writable buffer; `path` can be built only afterwards.
    ASSERT_NE(mkdtemp(folder.data()), nullptr);
    const std::string path = folder + "/recording.txt";
    // Values that a short decimal print would round: they must come back bit for bit.
    std::vector<eng::PointerEvent> played = {{Kind::Down, 0, 0.1f, 719.99994f},
                                             {Kind::Move, 0, 1.0f / 3.0f, -2.5e-7f},
                                             {Kind::Move, 17, 123456.79f, 3.4028235e38f},
                                             {Kind::Up, 18},
                                             {Kind::Back, 18},
                                             {Kind::Down, 18446744073709551615ull, -0.0f, 1e-30f}};
    // The actions of keys and gamepads, each with its device, and the stick.
    auto action = [](Kind k, uint64_t frame, eng::Action a, eng::Device d) {
        eng::PointerEvent e{k, frame};
        e.action = a;
        e.device = d;
        return e;
    };
    played.push_back(action(Kind::ActionDown, 18446744073709551615ull, eng::Action::Press,
                            eng::Device::Keyboard));
    played.push_back(
        action(Kind::ActionUp, 18446744073709551615ull, eng::Action::Other, eng::Device::Gamepad));
    // Goes through the actions by number, so the word written for each must read back as the same
    // action.
    for (int a = 0; a < eng::kActionCount; ++a)
        played.push_back(action(Kind::ActionDown, 18446744073709551615ull,
                                static_cast<eng::Action>(a), eng::Device::Gamepad));
    // Both values lie within the stick's range of -1 to 1, with y right on its edge; anything
    // beyond would be refused on loading.
    played.push_back({Kind::Stick, 18446744073709551615ull, -1.0f / 3.0f, 1});
    // This kind carries its state in x, so 1 and 0 cover both of its forms.
    played.push_back({Kind::OneSwitch, 18446744073709551615ull, 1});
    played.push_back({Kind::OneSwitch, 18446744073709551615ull, 0});
    {
        eng::InputRecorder recorder;
        std::string error;
        ASSERT_TRUE(recorder.open(path, error)) << error;
        for (const eng::PointerEvent& e : played) recorder.record(e);
        // The recording is closed before the script loads it, so what is read back is the finished
        // file.
        EXPECT_TRUE(recorder.close());
        EXPECT_FALSE(recorder.isOpen());
    }
    eng::InputScript script;
    std::string error;
    ASSERT_TRUE(script.load(path, error)) << error;
    EXPECT_EQ(script.events(), played);
    // Negative zero compares equal to zero, so the comparison above cannot notice a lost sign;
    // entry 5 is the press recorded with x at -0.0.
    EXPECT_TRUE(std::signbit(script.events()[5].x));
    std::filesystem::remove_all(folder);
}

TEST(InputRecorderOpen, UnwritablePathIsAnError) {
    eng::InputRecorder recorder;
    std::string error;
    eng::log::Capture capture;
    EXPECT_FALSE(recorder.open("/nonexistent/chargeball/rec.txt", error));
    EXPECT_NE(error.find("/nonexistent/chargeball/rec.txt"), std::string::npos);
    recorder.record({Kind::Up, 1});  // ignored, no crash
    // Still one line after the ignored event: only the failed open is logged.
    EXPECT_EQ(capture.lines().size(), 1u);
}

TEST(InputRecorderWrite, AFullDiskIsReportedOnceAndTheRecordingEndsAsFailed) {
    // On Linux this device opens normally but refuses every write as if the disk were full, which
    // brings about the failure without filling a real one.
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    eng::InputRecorder recorder;
    std::string error;
    eng::log::Capture capture;
    ASSERT_TRUE(recorder.open("/dev/full", error)) << "the file is made; the run goes on";
    recorder.record({Kind::Down, 1, 10, 20});
    recorder.record({Kind::Up, 2});
    // Checked before close(), so the failure must show while recording is still going on, not only
    // at the end.
    EXPECT_TRUE(recorder.failed());
    EXPECT_FALSE(recorder.close());
    // Two events and a close follow the same trouble, yet the log holds one line in total, and the
    // next check shows it is the write error.
    EXPECT_EQ(capture.lines().size(), 1u);
    EXPECT_EQ(capture.count("/dev/full: cannot write the input recording"), 1u);
}

}  // namespace
