// The save folder as two games on one machine meet it, run as a player would: a second game on
// a folder another holds plays on the same save and writes nothing, saying so once; with the
// lock off (CHARGEBALL_UNLOCKED_SAVES=1, the tests' hook) its clear is merged into what the
// other saved; and a best run that cannot be written ends the game with status 1.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "core/saved_ranges.h"
#include "engine/base/store.h"
#include "support/test_support.h"

namespace {

using testing_support::folderBytes;
using testing_support::runGame;
using testing_support::savedValue;
using testing_support::TempDir;

const std::string kClear = std::string(CHARGEBALL_SOURCE_DIR) + "/tests/replays/stage1-clear.txt";
// The recorded clear's time, as its header says.
constexpr int kClearSeconds = 53;

testing_support::RunResult playStage1Clear(const TempDir& save) {
    return runGame({"--headless", "--scene", "Stage1", "--input", kClear, "--frames", "3600",
                    "--save-dir", save.path()});
}

// The first game, held open in this process: its save has another stage's record.
struct FirstGame {
    eng::Store store;
    explicit FirstGame(const TempDir& save) {
        store.open(save.path());
        store.setMergeRule(saved::mergeRuleOf);
        store.setInt("ExistData", 1);
        store.setInt("ClearStage", 2);
        store.setInt("Time_Stage1", 5999);
        store.setInt("Time_Stage2", 70);
        store.flush();
    }
};

TEST(SaveFolder, ASecondGameOnAHeldFolderPlaysOnAndWritesNothing) {
    NEEDS_PROCESSES_AND_THREADS();
    TempDir save;
    FirstGame first(save);
    const auto before = folderBytes(save.path());
    auto second = playStage1Clear(save);
    EXPECT_EQ(second.status, 0) << second.output;
    EXPECT_EQ(second.output.find("[error]"), std::string::npos) << second.output;
    const std::string said = "another game is using the save folder " + save.path() +
                             "; this one plays on the same save but saves nothing while that "
                             "one runs";
    EXPECT_NE(second.output.find(said), std::string::npos) << second.output;
    EXPECT_EQ(second.output.find(said), second.output.rfind(said)) << "said once";
    EXPECT_EQ(folderBytes(save.path()), before) << "neither records nor a best run";

    auto import = runGame({"--headless", "--frames", "1", "--save-dir", save.path(),
                           "--import-save", save.file("prefs.txt")});
    EXPECT_EQ(import.status, 1) << import.output;
    EXPECT_NE(import.output.find("another game is using the save folder"), std::string::npos);
    EXPECT_EQ(folderBytes(save.path()), before);

    // Once the first game is gone, the clear is kept.
    first.store.close();
    ASSERT_EQ(playStage1Clear(save).status, 0);
    auto prefs = runGame({"--print-prefs", "--save-dir", save.path()});
    EXPECT_EQ(savedValue(prefs.output, "Time_Stage1"), kClearSeconds);
    EXPECT_TRUE(std::filesystem::exists(save.file("best-run-stage1.txt")));
}

TEST(SaveFolder, TwoUnlockedGamesMergeTheirRecords) {
    NEEDS_PROCESSES_AND_THREADS();
    TempDir save;
    FirstGame first(save);
    ::setenv("CHARGEBALL_UNLOCKED_SAVES", "1", 1);
    auto second = playStage1Clear(save);
    ::unsetenv("CHARGEBALL_UNLOCKED_SAVES");
    ASSERT_EQ(second.status, 0) << second.output;
    // The first game, which read the save before the second cleared Stage1, saves a setting.
    first.store.setInt("BgmVolume", 2);
    ASSERT_TRUE(first.store.flush());
    auto prefs = runGame({"--print-prefs", "--save-dir", save.path()});
    EXPECT_EQ(savedValue(prefs.output, "Time_Stage1"), kClearSeconds)
        << "the second game's clear stays";
    EXPECT_EQ(savedValue(prefs.output, "Time_Stage2"), 70) << "and the first game's record";
    EXPECT_EQ(savedValue(prefs.output, "ClearStage"), 2);
    EXPECT_EQ(savedValue(prefs.output, "BgmVolume"), 2);
}

TEST(SaveFolder, ABestRunThatCannotBeWrittenEndsTheGameWithStatus1) {
    NEEDS_PROCESSES_AND_THREADS();
    TempDir save;
    // Something in the way of the run's temp file that the game may not remove.
    std::filesystem::create_directories(save.file("best-run-stage1.txt.tmp/in-the-way"));
    auto r = playStage1Clear(save);
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(r.output.find("cannot save " + save.file("best-run-stage1.txt")), std::string::npos)
        << r.output;
    auto prefs = runGame({"--print-prefs", "--save-dir", save.path()});
    EXPECT_EQ(savedValue(prefs.output, "Time_Stage1"), kClearSeconds)
        << "the records are kept all the same";
}

}  // namespace
