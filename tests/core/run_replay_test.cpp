// Watching a kept run: the game scene plays it from its recorded input exactly as it went (the
// ball passes every recorded place), with the "replay" mark; the person's taps never reach the
// run: a tap offers to leave (for 3 s, the run's result included, where it shows only after a
// tap and the result's own buttons are hidden), a tap on the offer leaves for the stage select;
// and nothing of it
// is saved, not at the goal either. `chargeball --replay FILE` does the same from the command
// line and leaves the save folder's bytes as they were.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

#include "core/best_runs.h"
#include "core/replay_plan.h"
#include "player/one_switch.h"
#include "support/in_game_scene.h"
#include "support/test_support.h"

namespace {

using testing_support::folderBytes;

void launch(InGameScene& s, eng::Vec2 to) {
    s.world.input().pointerDown({640, 360});
    s.run(1);
    s.world.input().pointerMove(to);
    s.run(25);
    s.world.input().pointerUp(to);
    s.run(1);
}

// The ball is where the run recorded it in this frame of play.
void expectRecordedPlace(InGameScene& s, const RunFile& run, int frame) {
    const eng::Vec3 ball = s.object("Player").transform.position();
    ASSERT_EQ(ball.x, run.positions[static_cast<size_t>(frame)].x) << frame;
    ASSERT_EQ(ball.y, run.positions[static_cast<size_t>(frame)].y) << frame;
}

void reopen(InGameScene& s) {
    ASSERT_TRUE(s.world.loadSceneNow("InGame") && s.world.loadSceneNow("StageFlowTest", true));
    s.flow = StageManager::Instance().get();
}

TEST(RunReplay, AWatchedRunPlaysExactlyAsItWentAndSavesNothing) {
    InGameScene s;
    ASSERT_TRUE(s.loaded);
    s.startPlaying();
    launch(s, {760, 480});
    s.run(50);
    launch(s, {560, 470});
    s.run(260);
    s.flow->time = 7;  // no more than the frames played allow: the run's header must fit them
    s.flow->StageEnd();
    std::optional<RunFile> run = LoadBestRun(*s.store, *s.world.content(), 1);
    ASSERT_TRUE(run);
    const auto before = folderBytes(s.dir.path());
    const int savedTime = s.keeper->time_stage1;

    ReplayPlan::Find()->Request(ReplayPlan::Mode::Watch, *run);
    reopen(s);
    s.run(1);
    EXPECT_TRUE(s.shown("ReplayMark"));
    EXPECT_FALSE(s.shown("DemoLine"));
    EXPECT_FALSE(s.shown("GhostPicture")) << "no ghost over its own run";
    bool tapped = false;
    while (s.flow->playFrames < static_cast<int>(run->positions.size())) {
        const int frame = s.flow->playFrames - 1;
        if (frame >= 0) {
            ASSERT_NO_FATAL_FAILURE(expectRecordedPlace(s, *run, frame));
        }
        if (frame == 230) {
            EXPECT_FALSE(s.shown("LeaveOffer")) << "the offer goes after 3 s";
        }
        if (frame == 40 && !tapped) {
            // The person taps in the middle of the run: the offer shows, the run goes on.
            s.world.input().pointerDown({200, 200});
            s.run(1);
            EXPECT_TRUE(s.shown("LeaveOffer"));
            s.world.input().pointerUp({200, 200});
            tapped = true;
        }
        s.run(1);
    }
    s.run(2);
    EXPECT_FALSE(s.shown("LeaveOffer")) << "the run is over: no offer before a tap";

    // The run's goal: no record, no best run, no flush.
    s.flow->time = 5;
    s.flow->StageEnd();
    EXPECT_EQ(s.keeper->time_stage1, savedTime);
    EXPECT_FALSE(s.store->dirty());
    EXPECT_EQ(folderBytes(s.dir.path()), before);

    s.runSeconds(4);  // the result's buttons have come up, and gone again
    for (const char* button : {"ResultRestartButton", "ResultSelectButton", "ResultNextButton"})
        EXPECT_FALSE(s.shown(button)) << button;
    EXPECT_FALSE(s.shown("LeaveOffer"));

    // A tap offers to leave, a second one leaves for the stage select.
    s.world.input().pointerDown({200, 200});
    s.run(1);
    EXPECT_TRUE(s.shown("LeaveOffer"));
    s.world.input().pointerUp({200, 200});
    s.run(1);
    s.world.input().pointerDown({200, 200});
    s.run(1);
    EXPECT_TRUE(s.world.isSceneOpen("StartScene"));
    EXPECT_FALSE(s.world.input().playingBack());
}

// A run played by keys, by a gamepad, or with one switch is kept with its actions and the word
// that it was one-switch play, and watched to exactly its recorded places, even by a player
// whose settings say otherwise.
struct KeptRunCase {
    const char* name;
    eng::Device device;
    bool oneSwitch;
};

class RunReplayOfActions : public testing::TestWithParam<KeptRunCase> {
  protected:
    void TearDown() override { one_switch::setForThisRun(false); }
};

TEST_P(RunReplayOfActions, WatchesAKeptRunExactly) {
    const KeptRunCase c = GetParam();
    InGameScene s;
    ASSERT_TRUE(s.loaded);
    one_switch::setForThisRun(c.oneSwitch);
    s.startPlaying();
    eng::Input& in = s.world.input();
    for (eng::Action turn : {eng::Action::Right, eng::Action::Up}) {
        in.actionDown(turn, c.device);
        if (c.device == eng::Device::Gamepad) in.stickMove({0.75f, 0.5f});
        s.run(12);
        in.actionUp(turn, c.device);
        in.stickMove({0, 0});
        in.actionDown(eng::Action::Press, c.device);
        s.run(25);
        in.actionUp(eng::Action::Press, c.device);
        s.run(60);
    }
    s.flow->time = 3;
    s.flow->StageEnd();
    std::optional<RunFile> run = LoadBestRun(*s.store, *s.world.content(), 1);
    ASSERT_TRUE(run);
    ASSERT_GT(run->positions.size(), 150u);
    one_switch::setForThisRun(!c.oneSwitch);  // the watcher's settings differ

    ReplayPlan::Find()->Request(ReplayPlan::Mode::Watch, *run);
    reopen(s);
    s.run(1);
    float moved = 0;
    while (s.flow->playFrames < static_cast<int>(run->positions.size())) {
        const int frame = s.flow->playFrames - 1;
        if (frame >= 0) {
            ASSERT_NO_FATAL_FAILURE(expectRecordedPlace(s, *run, frame));
            moved = std::max(
                moved, std::abs(s.object("Player").transform.position().x - run->positions[0].x));
        }
        s.run(1);
    }
    EXPECT_GT(moved, 1) << "the launches went somewhere";
}

INSTANTIATE_TEST_SUITE_P(Table, RunReplayOfActions,
                         testing::Values(KeptRunCase{"Keys", eng::Device::Keyboard, false},
                                         KeptRunCase{"Gamepad", eng::Device::Gamepad, false},
                                         KeptRunCase{"OneSwitch", eng::Device::Keyboard, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RunReplay, TheCommandLineReplayOfAClearLeavesTheSaveFolderAsItWas) {
    NEEDS_PROCESSES_AND_THREADS();
    testing_support::TempDir save;
    const std::string clear =
        std::string(CHARGEBALL_SOURCE_DIR) + "/tests/replays/stage1-clear.txt";
    auto played = testing_support::runGame({"--headless", "--scene", "Stage1", "--input", clear,
                                            "--frames", "3600", "--save-dir", save.path()});
    ASSERT_EQ(played.status, 0) << played.output;
    const auto before = folderBytes(save.path());
    ASSERT_EQ(before.count("best-run-stage1.txt"), 1u) << "the clear kept its run";

    auto watched =
        testing_support::runGame({"--headless", "--replay", save.file("best-run-stage1.txt"),
                                  "--save-dir", save.path(), "--verbose"});
    ASSERT_EQ(watched.status, 0) << watched.output;
    EXPECT_NE(watched.output.find("replay: Stage1 watched"), std::string::npos) << watched.output;
    EXPECT_NE(watched.output.find("ジェムスコア"), std::string::npos) << "it reached the result";
    EXPECT_EQ(watched.output.find("[error]"), std::string::npos) << watched.output;
    EXPECT_EQ(folderBytes(save.path()), before);

    struct Bad {
        std::vector<std::string> args;
        int status;
        const char* says;
    } bad[] = {
        {{"--replay", save.file("none.txt")}, 2, "cannot read the run"},
        {{"--replay", clear}, 1, "no '#! version' line"},
        {{"--replay", save.file("best-run-stage1.txt"), "--scene", "Stage2"},
         2,
         "goes with neither"},
    };
    for (const Bad& b : bad) {
        std::vector<std::string> args = {"--headless", "--save-dir", save.path()};
        args.insert(args.end(), b.args.begin(), b.args.end());
        auto r = testing_support::runGame(args);
        EXPECT_EQ(r.status, b.status) << r.output;
        EXPECT_NE(r.output.find(b.says), std::string::npos) << r.output;
    }
    EXPECT_EQ(folderBytes(save.path()), before);
}

}  // namespace
