// The best run kept beside the save: a clear that beats the stage's best keeps its run and a
// slower one does not; the ghost flies the kept run frame for frame from the moment play opens;
// a run recorded on other stage content is set aside with one log line; the run's file reads
// back to the same events, positions and header.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "core/best_runs.h"
#include "core/run_file.h"
#include "engine/base/log.h"
#include "engine/physics/body_components.h"
#include "player/ghost_ball.h"
#include "support/in_game_scene.h"

namespace {

// Reading goes through the game's own loader, so it is not a passive look: a file the loader
// refuses is renamed, as the stage content test below shows. The result is empty when no run could
// be loaded.
std::optional<RunFile> keptRun(InGameScene& s, int stage = 1) {
    return LoadBestRun(*s.store, *s.world.content(), stage);
}

// A clear of `time` on the stage clock, made no sooner than that many seconds of play: a run's
// header must fit its frames.
void clearWith(InGameScene& s, float time) {
    StageManager& f = *s.flow;
    const int frames = static_cast<int>(time * 60) + 1;
    if (f.playFrames < frames) s.run(frames - f.playFrames);
    f.time = time;
    f.coin = 3;
    f.StageEnd();
}

// A launch from the ball's rest: press in the middle, drag up and right, hold, release.
void launch(InGameScene& s) {
    s.world.input().pointerDown({640, 360});
    // A frame runs after the press, so press and drag fall on different frames. The whole launch
    // takes 1 + 30 + 1 = 32 frames.
    s.run(1);
    s.world.input().pointerMove({780, 470});
    s.run(30);
    s.world.input().pointerUp({780, 470});
    s.run(1);
}

TEST(BestRun, AClearThatSetsABestTimeKeepsItsRunAndASlowerOneDoesNot) {
    InGameScene s;
    ASSERT_TRUE(s.loaded);
    s.startPlaying();
    // The order matters, as each clear is measured against the run left by those before it. Whole
    // seconds alone do not decide: 50.9 and 50.2 both share second 50 with the kept 50.5, yet only
    // 50.2 replaces it.
    struct Clear {
        const char* what;
        float time;
        bool kept;
        float keptTime;  // the kept run's time afterwards
    } clears[] = {
        {"the first clear", 50.5f, true, 50.5f},
        {"a slower clear", 52.0f, false, 50.5f},
        {"as slow to the second as the kept one", 50.9f, false, 50.5f},
        {"faster within the same second", 50.2f, true, 50.2f},
        {"a new best", 40.9f, true, 40.9f},
    };
    for (const Clear& c : clears) {
        SCOPED_TRACE(c.what);
        // Empty before the first clear. It is dereferenced only for clears that are not kept, and
        // the first one is kept.
        const std::optional<RunFile> before = keptRun(s);
        clearWith(s, c.time);
        const std::optional<RunFile> after = keptRun(s);
        ASSERT_TRUE(after);
        EXPECT_FLOAT_EQ(after->time, c.keptTime);
        EXPECT_EQ(after->stage, 1);
        EXPECT_EQ(after->coins, 3);
        if (!c.kept) {
            EXPECT_EQ(after->text(), before->text()) << "the kept run is untouched";
        }
        s.run(5);
    }
}

TEST(BestRun, ABestTimeSavedBeforeAnyRunWasKeptStillHasToBeBeaten) {
    InGameScene s;
    ASSERT_TRUE(s.loaded);
    s.startPlaying();
    s.keeper->time_stage1 = 30;  // a record from before runs were kept, without its file
    clearWith(s, 35.0f);
    EXPECT_FALSE(keptRun(s)) << "slower than the saved best";
    // 30.7 counts as 30 and ties with the saved best. No run is on file to compare exact times
    // with, so the tie is enough here, unlike 50.9 against 50.5 in the test above.
    clearWith(s, 30.7f);
    ASSERT_TRUE(keptRun(s)) << "as good as the saved best to the second";
}

TEST(BestRun, TheGhostFliesTheKeptRunFrameForFrameFromWhenPlayOpens) {
    InGameScene s;
    ASSERT_TRUE(s.loaded);
    s.startPlaying();
    // Two launches of 32 frames with 60 and 40 frames of flight make 164, which is why more than
    // 150 positions are expected below. Each launch adds three pointer events.
    launch(s);
    s.run(60);
    launch(s);
    s.run(40);
    clearWith(s, 20.0f);
    const std::optional<RunFile> run = keptRun(s);
    ASSERT_TRUE(run);
    ASSERT_GT(run->positions.size(), 150u);
    EXPECT_EQ(run->events.size(), 6u) << "two presses, drags and releases";

    // A second attempt that stays still: the ghost goes where the ball went.
    ASSERT_TRUE(s.world.loadSceneNow("InGame") && s.world.loadSceneNow("StageFlowTest", true));
    // Loading the scenes again replaces their objects, so the stage manager must be fetched anew
    // before it is used.
    s.flow = StageManager::Instance().get();
    GhostBall* ghost = s.world.findObjectOfType<GhostBall>().get();
    ASSERT_TRUE(ghost);
    s.run(1);
    EXPECT_FALSE(s.shown("GhostPicture")) << "hidden before play opens";
    s.run(framesFor(InGameScene::kLeadIn));
    bool apartFromTheBall = false;
    int lastFrame = -1;
    for (int sample = 0; sample < 8; ++sample) {
        // The samples cover 1 + 7 * 19 = 134 frames of play, which stays inside the recorded run
        // of more than 150 positions.
        s.run(sample == 0 ? 1 : 19);
        // playFrames is a count, so the frame just played has the index one below it.
        const int frame = s.flow->playFrames - 1;
        ASSERT_GT(frame, lastFrame);
        lastFrame = frame;
        ASSERT_LT(frame, static_cast<int>(run->positions.size()));
        SCOPED_TRACE("frame " + std::to_string(frame) + " of play");
        EXPECT_TRUE(s.shown("GhostPicture"));
        EXPECT_EQ(ghost->shownFrame(), frame);
        const eng::Vec3 drawn = s.object("GhostPicture").transform.position();
        // Exact equality is meant: the ghost is placed at the recorded position, with no smoothing
        // or rounding between.
        EXPECT_EQ(drawn.x, run->positions[static_cast<size_t>(frame)].x);
        EXPECT_EQ(drawn.y, run->positions[static_cast<size_t>(frame)].y);
        const eng::Vec3 ball = s.object("Player").transform.position();
        // This ball is never launched, so a gap of more than one unit in any sample proves that
        // the ghost is not copying it.
        if (std::abs(ball.x - drawn.x) > 1) apartFromTheBall = true;
    }
    EXPECT_TRUE(apartFromTheBall) << "the ghost follows the run, not the ball";
    EXPECT_FALSE(s.object("Ghost").getComponent<eng::Rigidbody2D>()) << "no body: no contacts";
    EXPECT_FALSE(s.object("GhostPicture").getComponent<eng::Collider2D>());

    // Past the run's last frame the ghost is gone.
    s.run(static_cast<int>(run->positions.size()));
    EXPECT_FALSE(s.shown("GhostPicture"));
}

TEST(BestRun, TheGhostsSettingOffHidesTheGhost) {
    InGameScene s;
    ASSERT_TRUE(s.loaded);
    s.startPlaying();
    // No launch is needed, only a run long enough to still have positions when the ghost is looked
    // at after play opens.
    s.run(120);
    clearWith(s, 20.0f);
    ASSERT_TRUE(keptRun(s));
    for (int setting : {0, 1}) {
        SCOPED_TRACE("Ghosts=" + std::to_string(setting));
        // Set before the scenes load, so the new stage starts with it. Both passes use the same
        // kept run, so the pass with 1 shows that the setting alone hid the ghost in the pass with
        // 0.
        s.store->setInt("Ghosts", setting);
        ASSERT_TRUE(s.world.loadSceneNow("InGame") && s.world.loadSceneNow("StageFlowTest", true));
        s.flow = StageManager::Instance().get();
        s.startPlaying();
        s.run(2);
        EXPECT_EQ(s.shown("GhostPicture"), setting == 1);
    }
}

TEST(BestRun, ARunOfOtherStageContentIsSetAsideWithOneLogLine) {
    InGameScene s;
    ASSERT_TRUE(s.loaded);
    s.startPlaying();
    clearWith(s, 20.0f);
    const std::string kept = *s.store->readFile(BestRunFileName(1));
    const std::string hashLine = kept.substr(kept.find("#! content "), 28);
    struct Case {
        const char* what;
        std::string text;
        bool loads;
        const char* asideAs;  // empty: left where it is
        const char* logged;
    } cases[] = {
        {"the stage as it was recorded on", kept, true, "", ""},
        {"the stage changed since",
         RunFile::Signed(
             std::string(kept)
                 .replace(kept.find(hashLine), hashLine.size(), "#! content 0123456789abcdef\n")
                 .substr(0, kept.find("#! checksum "))),
         false, "best-run-stage1.txt.stale-1", "has changed since this run was recorded"},
        {"a file cut short", kept.substr(0, kept.find("#! frames")), false,
         "best-run-stage1.txt.corrupt-1", "has no '#! frames' line"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(s.store->writeFile(BestRunFileName(1), c.text));
        eng::log::Capture capture;
        EXPECT_EQ(keptRun(s).has_value(), c.loads);
        const std::string folder = s.dir.path();
        EXPECT_EQ(std::filesystem::exists(folder + "/best-run-stage1.txt"), c.loads);
        if (*c.asideAs) {
            EXPECT_TRUE(std::filesystem::exists(folder + "/" + c.asideAs));
            EXPECT_EQ(capture.lines().size(), 1u);
            EXPECT_TRUE(capture.contains(c.logged));
            EXPECT_TRUE(capture.contains(c.asideAs));
        } else {
            EXPECT_TRUE(capture.lines().empty());
        }
    }
}

// A kept run that was changed after it was written, or whose header does not fit the run, or
// that claims a time the save does not hold, is set aside with one log line, and a clear of
// the stage keeps its own run again.
TEST(BestRun, ATamperedOrUnmatchedRunIsSetAside) {
    InGameScene s;
    ASSERT_TRUE(s.loaded);
    s.startPlaying();
    clearWith(s, 20.5f);
    const std::string kept = *s.store->readFile(BestRunFileName(1));
    const std::string body = kept.substr(0, kept.find("#! checksum "));
    auto edited = [&](const std::string& from, const std::string& to, bool sign) {
        std::string text = sign ? body : kept;
        text.replace(text.find(from), from.size(), to);
        return sign ? RunFile::Signed(text) : text;
    };
    const std::string firstPlace =
        kept.substr(kept.find("#@ "), kept.find('\n', kept.find("#@ ")) - kept.find("#@ "));
    struct Case {
        const char* what;
        std::string text;
        const char* asideAs;
        const char* logged;
    } cases[] = {
        {"its time set to 0 and signed again", edited("#! time 20.5", "#! time 0", true),
         "corrupt-1", "the run's time 0 s does not fit"},
        {"a time its frames cannot hold, signed again",
         edited("#! time 20.5", "#! time 9000.5", true), "corrupt-2", "does not fit its"},
        {"its time set to 0", edited("#! time 20.5", "#! time 0", false), "corrupt-3",
         "does not fit"},
        {"a place moved", edited(firstPlace, "#@ 1 2", false), "corrupt-4", "bad checksum"},
        {"a wrong checksum", body + "#! checksum 00000000\n", "corrupt-5", "bad checksum"},
        {"a faster time than the save holds, signed", edited("#! time 20.5", "#! time 19.5", true),
         "unmatched-1", "is not the save's best time on Stage1 (20 s)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(s.store->writeFile(BestRunFileName(1), c.text));
        eng::log::Capture capture;
        EXPECT_FALSE(keptRun(s));
        EXPECT_FALSE(s.store->readFile(BestRunFileName(1)));
        EXPECT_EQ(s.dir.read(std::string("best-run-stage1.txt.") + c.asideAs), c.text);
        ASSERT_EQ(capture.lines().size(), 1u);
        EXPECT_TRUE(capture.contains(c.logged)) << capture.lines()[0].text;
        EXPECT_TRUE(capture.contains(c.asideAs));
    }
    // The untouched run reads; so does one kept before runs were signed, which is signed then.
    ASSERT_TRUE(s.store->writeFile(BestRunFileName(1), kept));
    EXPECT_TRUE(keptRun(s));
    ASSERT_TRUE(s.store->writeFile(BestRunFileName(1), body));
    {
        eng::log::Capture capture;
        ASSERT_TRUE(keptRun(s));
        EXPECT_TRUE(capture.contains("kept by an earlier version without a checksum; signed now"));
    }
    EXPECT_EQ(*s.store->readFile(BestRunFileName(1)), kept);
    // With none left, the next clear keeps its own.
    std::filesystem::remove(s.dir.file(BestRunFileName(1)));
    s.run(5);
    clearWith(s, 20.7f);
    ASSERT_TRUE(keptRun(s));
    EXPECT_FLOAT_EQ(keptRun(s)->time, 20.7f);
}

TEST(RunFileText, ReadsBackToTheSameRun) {
    RunFile run;
    run.version = "1.2.3";
    run.stage = 4;
    // The top bit is set, so reading the hash as a signed 64-bit number would overflow.
    run.contentHash = 0xfedcba9876543210ull;
    run.frames = 5120;
    run.time = 78.123456f;
    run.coins = 150;
    run.score = 372;
    run.rank = 3;
    run.events = {{eng::PointerEvent::Kind::Down, 128, 640, 240.00089f},
                  {eng::PointerEvent::Kind::Move, 129, 729.54755f, 418.83386f},
                  {eng::PointerEvent::Kind::Up, 160}};
    // Three positions beside a frame count of 5120 are accepted: parsing does not require the two
    // to agree.
    run.positions = {{0, 0.5f}, {0.1f, -3.25e-3f}, {372.5f, 53.5f}};
    RunFile back;
    std::string error;
    ASSERT_TRUE(RunFile::parse(run.text(), "run.txt", back, error)) << error;
    EXPECT_EQ(back.text(), run.text());
    // Equal texts alone could hide digits lost in writing, since both would lack them. The events,
    // hash and time are therefore also compared as values.
    EXPECT_EQ(back.events, run.events);
    EXPECT_EQ(back.contentHash, run.contentHash);
    EXPECT_EQ(back.time, run.time);

    // As an input script it plays the same events.
    eng::InputScript script;
    // The header and position lines begin with #, and the input script must pass over them without
    // losing or shifting an event.
    ASSERT_TRUE(script.parse(run.text(), "run.txt", error)) << error;
    EXPECT_EQ(script.events(), run.events);

    struct Bad {
        const char* text;
        const char* message;
    } bad[] = {
        {"#! version 1\n#! stage 9\n", "run.txt:2: bad value '9' for 'stage'"},
        {"#! version 1\n#! stage 1\n#! content 1\n#! frames 3\n#! time 1\n#@ 1\n",
         "run.txt:6: expected '#@ X Y'"},
        {"#! version 1\n#! stage 1\n#! content 1\n#! time 1\n", "no '#! frames' line"},
        {"12 hop\n", "run.txt:1:"},
    };
    for (const Bad& b : bad) {
        eng::log::Capture quiet;
        // Starts as a full run, so the last check can show that a failed parse leaves its output
        // alone, even when five good header lines came before the bad one.
        RunFile untouched = run;
        EXPECT_FALSE(RunFile::parse(b.text, "run.txt", untouched, error)) << b.text;
        EXPECT_NE(error.find(b.message), std::string::npos) << error;
        EXPECT_EQ(untouched.text(), run.text());
    }
}

}  // namespace
