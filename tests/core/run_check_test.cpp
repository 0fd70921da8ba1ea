// Checking a received run: the recorded clears and the title's demos, sent as links, replay to
// what they claim and are accepted; a run with its content hash, time, coins, score or an input
// line changed is refused with its reason; and the check leaves the player's world, records and
// files exactly as they were.
#include "core/run_check.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "core/best_runs.h"
#include "core/run_file.h"
#include "core/run_share.h"
#include "engine/base/random.h"
#include "engine/input/input_script.h"
#include "support/in_game_scene.h"
#include "support/test_support.h"

namespace {

using testing_support::fileBytes;
using testing_support::sourceContent;

std::string source(const std::string& relative) {
    return std::string(CHARGEBALL_SOURCE_DIR) + "/" + relative;
}

// What a recorded clear's comment says it gives: its whole seconds, coins and goal frame.
struct Said {
    int seconds = 0, coins = 0;
    uint64_t goalFrame = 0;
};

// The number just before `after` in `text` ("51" of "51 s, "), or -1.
long numberBefore(const std::string& text, const std::string& after) {
    const size_t at = text.find(after);
    if (at == std::string::npos) return -1;
    size_t start = at;
    while (start > 0 && std::isdigit(static_cast<unsigned char>(text[start - 1]))) --start;
    return start < at ? std::stol(text.substr(start, at - start)) : -1;
}

Said saidBy(const std::string& text) {
    Said said;
    said.seconds = static_cast<int>(numberBefore(text, " s, "));
    said.coins = static_cast<int>(numberBefore(text, " coins,"));
    const std::string goal = "the goal at frame ";
    const size_t at = text.find(goal);
    if (at != std::string::npos) said.goalFrame = std::stoull(text.substr(at + goal.size()));
    return said;
}

// A recorded clear as a claim: its input on this build's stage, frames to its goal, and the
// time and score left for the caller to fill in.
RunFile clearRun(int stage, const eng::ContentLibrary& content, Said& said) {
    const std::string path = source("tests/replays/stage" + std::to_string(stage) + "-clear.txt");
    const std::string text = fileBytes(path);
    said = saidBy(text);
    eng::InputScript script;
    std::string error;
    EXPECT_TRUE(script.parse(text, path, error)) << error;
    RunFile run;
    run.version = "0.1.0";
    run.stage = stage;
    run.contentHash = StageContentHash(content, stage);
    run.frames = said.goalFrame + 1;
    run.events = script.events();
    run.coins = said.coins;
    return run;
}

// The run as it arrives: through its link.
RunFile sent(const RunFile& run) {
    std::string why;
    std::optional<RunFile> back = run_share::Decode(run_share::Encode(run), why);
    EXPECT_TRUE(back) << why;
    return back ? *back : RunFile{};
}

RunCheck& checked(RunCheck& check) {
    check.Finish();
    return check;
}

TEST(RunCheck, TheRecordedClearsAndTheDemosReplayToWhatTheyClaim) {
    eng::World home;  // the player's world, current before and after
    home.setContent(sourceContent());
    auto content = sourceContent();
    for (int stage = 1; stage <= 5; ++stage) {
        Said said;
        RunFile run = clearRun(stage, *content, said);
        run.time = 1;  // not yet known: the first check finds it
        RunCheck first(content, sent(run));
        checked(first);
        ASSERT_TRUE(first.replayed().reachedGoal) << "Stage" << stage << ": " << first.refusal();
        EXPECT_EQ(static_cast<int>(first.replayed().time), said.seconds) << "Stage" << stage;
        EXPECT_EQ(first.replayed().coins, said.coins) << "Stage" << stage;
        EXPECT_EQ(eng::World::current(), &home);

        run.time = first.replayed().time;
        run.score = first.replayed().score;
        RunCheck honest(content, sent(run));
        EXPECT_TRUE(checked(honest).accepted()) << "Stage" << stage << ": " << honest.refusal();
        EXPECT_EQ(honest.run().positions, first.replayed().positions) << "Stage" << stage;
        EXPECT_GT(honest.run().positions.size(), 60u * said.seconds) << "Stage" << stage;
    }
    // The title's demos are kept runs with their whole claim: taken as they are.
    for (int stage = 1; stage <= 4; ++stage) {
        const std::string path = source("content/demos/stage" + std::to_string(stage) + ".txt");
        RunFile demo;
        std::string error;
        ASSERT_TRUE(RunFile::parse(fileBytes(path), path, demo, error)) << error;
        RunCheck check(content, sent(demo));
        EXPECT_TRUE(checked(check).accepted()) << path << ": " << check.refusal();
        EXPECT_GT(check.run().positions.size(), 60u * 50) << path;
    }
}

TEST(RunCheck, AChangedRunIsRefusedWithItsReason) {
    eng::World home;
    auto content = sourceContent();
    const std::string path = source("content/demos/stage1.txt");
    RunFile honest;
    std::string error;
    ASSERT_TRUE(RunFile::parse(fileBytes(path), path, honest, error)) << error;

    struct Case {
        const char* what;
        void (*change)(RunFile&);
        const char* why;
    } cases[] = {
        {"another stage's hash", [](RunFile& r) { r.contentHash ^= 1; },
         "made for another version of Stage1"},
        {"a faster time", [](RunFile& r) { r.time -= 6; }, "claims 0:47, replays to 0:53"},
        {"a hundredth faster", [](RunFile& r) { r.time -= 0.01f; },
         "claims 0:53.10, replays to 0:53.11"},
        {"more coins", [](RunFile& r) { r.coins += 1; }, "claims 51 coins, replays to 50"},
        {"a higher score", [](RunFile& r) { r.score += 10; },
         "claims a score of 607, replays to 597"},
        {"the last launches left out", [](RunFile& r) { r.events.resize(r.events.size() - 12); },
         "does not reach the goal"},
        {"the first launch left out",
         [](RunFile& r) { r.events.erase(r.events.begin(), r.events.begin() + 3); },
         "does not reach the goal"},
        {"a launch aimed elsewhere", [](RunFile& r) { r.events[7].x += 40; }, "replays to"},
    };
    for (const Case& c : cases) {
        RunFile run = honest;
        c.change(run);
        RunCheck check(content, sent(run));
        checked(check);
        EXPECT_FALSE(check.accepted()) << c.what;
        EXPECT_NE(check.refusal().find(c.why), std::string::npos)
            << c.what << ": " << check.refusal();
        EXPECT_TRUE(check.run().positions.empty()) << c.what << ": no ghost of a refused run";
    }
}

TEST(RunCheck, ClaimsAgainstTheirReplay) {
    Replayed replayed;
    replayed.reachedGoal = true;
    replayed.time = 47.3f;
    replayed.coins = 12;
    replayed.score = 300;
    RunFile claim;
    claim.time = 47.3f;
    claim.coins = 12;
    claim.score = 300;
    EXPECT_EQ(ClaimRefusal(claim, replayed), std::nullopt);
    claim.time = 41.9f;
    EXPECT_EQ(ClaimRefusal(claim, replayed), "claims 0:41, replays to 0:47");
    claim.time = 125;
    EXPECT_EQ(ClaimRefusal(claim, replayed), "claims 2:05, replays to 0:47");
    replayed.reachedGoal = false;
    EXPECT_EQ(ClaimRefusal(claim, replayed), "does not reach the goal");
}

TEST(RunCheck, CheckingLeavesThePlayersGameRecordsAndFilesAsTheyWere) {
    InGameScene s;
    ASSERT_TRUE(s.loaded);
    s.startPlaying();
    s.store->setInt("Time_Stage1", 70);
    s.store->setInt("Jem_Stage1", 20);
    ASSERT_TRUE(s.store->flush());
    const auto files = testing_support::folderBytes(s.dir.path());
    const auto values = s.store->entries();
    const int framesBefore = s.flow->playFrames;

    const std::string path = source("content/demos/stage1.txt");
    RunFile demo;
    std::string error;
    ASSERT_TRUE(RunFile::parse(fileBytes(path), path, demo, error)) << error;
    RunCheck check(sourceContent(), sent(demo));
    // Spread over the player's frames, as the checking screen does.
    for (bool done = false; !done;) {
        eng::Random before = eng::Random::global();
        done = check.Step(200);
        eng::Random after = eng::Random::global();
        ASSERT_EQ(before.range(0, 1 << 30), after.range(0, 1 << 30))
            << "the check draws none of the game's random numbers";
        s.run(1);
        ASSERT_EQ(eng::World::current(), &s.world);
        ASSERT_EQ(StageManager::Instance().get(), s.flow) << "the stage flow is the player's";
    }
    EXPECT_TRUE(check.accepted()) << check.refusal();
    s.run(1);
    EXPECT_EQ(testing_support::folderBytes(s.dir.path()), files);
    EXPECT_EQ(s.store->entries(), values);
    EXPECT_GT(s.flow->playFrames, framesBefore);
}

}  // namespace
