// A save killed at any moment leaves a whole file: the old one or the new one. A process saving
// in a loop, and the game itself around its goal, are killed with SIGKILL at many points; every
// next start must read a valid save that lost and lowered nothing.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/log.h"
#include "engine/base/store.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFlushLoopTrials = 300;
// A sanitized game runs some fifty times slower: a few kills there still check the same thing.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kGameTrials = 4;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr int kGameTrials = 4;
#else
constexpr int kGameTrials = 40;
#endif
#else
constexpr int kGameTrials = 40;
#endif
const char* const kLoopKeys[] = {"Counter", "Best1", "Best2", "Best3"};

// Opens the save as the next start would; fails the test on any complaint about the file.
void expectWholeSave(const std::string& folder, eng::Store& store) {
    eng::log::Capture capture;
    ASSERT_TRUE(store.open(folder));
    for (const auto& line : capture.lines()) ADD_FAILURE() << line.text;
    for (const auto& entry : fs::directory_iterator(folder))
        EXPECT_EQ(entry.path().filename().string().find(".corrupt-"), std::string::npos)
            << entry.path();
}

// The child's loop: every key goes up by one per flush, so a save mixing two flushes shows.
[[noreturn]] void flushForever(const std::string& folder, int readyPipe) {
    eng::log::setStderr(false);
    eng::Store store;
    if (!store.open(folder)) _exit(2);
    for (int32_t next = store.getInt("Counter") + 1;; ++next) {
        for (const char* key : kLoopKeys) store.setInt(key, next);
        if (!store.flush()) _exit(3);
        if (readyPipe >= 0) {
            // One flush made: from here on the kill lands somewhere in the following ones.
            const char byte = 1;
            if (::write(readyPipe, &byte, 1) != 1) _exit(4);
            ::close(readyPipe);
            readyPipe = -1;
        }
    }
}

TEST(StoreCrash, FlushLoopKilledAtRandomMomentsKeepsAWholeRisingSave) {
    NEEDS_PROCESSES_AND_THREADS();
    testing_support::TempDir dir;
    std::mt19937 random(20240611);
    std::uniform_int_distribution<int> delayMicros(0, 3000);
    int32_t last = 0;
    for (int trial = 0; trial < kFlushLoopTrials; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(ready[0]);
            flushForever(dir.path(), ready[1]);
        }
        ::close(ready[1]);
        char byte = 0;
        const bool flushedOnce = ::read(ready[0], &byte, 1) == 1;
        ::close(ready[0]);
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicros(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(flushedOnce) << "the child stopped before its first save, status " << status;
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child gave up, status " << status;

        eng::Store store;
        expectWholeSave(dir.path(), store);
        const int32_t now = store.getInt("Counter");
        EXPECT_GT(now, last) << "a made save was lost";
        for (const char* key : kLoopKeys) EXPECT_EQ(store.getInt(key), now) << key;
        last = now;
        if (testing::Test::HasFailure()) return;
    }
}

// Starts the game replaying a clear of Stage1 into `saveDir`; its output is dropped.
pid_t startGame(const std::string& saveDir) {
    const std::string replay =
        std::string(CHARGEBALL_SOURCE_DIR) + "/tests/replays/stage1-clear.txt";
    std::vector<std::string> args = {CHARGEBALL_BINARY, "--headless", "--scene",  "Stage1",
                                     "--input",         replay,       "--frames", "3420",
                                     "--save-dir",      saveDir};
    const pid_t child = ::fork();
    if (child != 0) return child;
    const int devNull = ::open("/dev/null", O_WRONLY);
    ::dup2(devNull, 1);
    ::dup2(devNull, 2);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    _exit(127);
}

TEST(StoreCrash, GameKilledAroundItsGoalKeepsAWholeSaveThatNeverGoesDown) {
    NEEDS_PROCESSES_AND_THREADS();
    testing_support::TempDir dir;
    // One whole run first: its length places the kills, mostly in the run's last part where the
    // goal's save and the exit's save happen.
    const auto begin = std::chrono::steady_clock::now();
    pid_t whole = startGame(dir.file("whole"));
    ASSERT_GT(whole, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(whole, &status, 0), whole);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    const auto runMicros = std::chrono::duration_cast<std::chrono::microseconds>(
                               std::chrono::steady_clock::now() - begin)
                               .count();
    eng::Store cleared;
    expectWholeSave(dir.file("whole"), cleared);
    ASSERT_EQ(cleared.getInt("ClearStage"), 1);

    const std::string saves = dir.file("killed");
    std::mt19937 random(7);
    std::uniform_int_distribution<int64_t> at(runMicros / 2, runMicros + runMicros / 10);
    int32_t clearStage = 0, score = 0, coins = 0, time = 5999;
    for (int trial = 0; trial < kGameTrials; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        const pid_t child = startGame(saves);
        ASSERT_GT(child, 0);
        std::this_thread::sleep_for(std::chrono::microseconds(at(random)));
        ::kill(child, SIGKILL);
        ASSERT_EQ(::waitpid(child, &status, 0), child);

        eng::Store store;
        expectWholeSave(saves, store);
        if (!store.hasKey("ExistData")) continue;  // killed before its first save
        EXPECT_GE(store.getInt("ClearStage"), clearStage);
        EXPECT_GE(store.getInt("Score_Stage1"), score);
        EXPECT_GE(store.getInt("Jem_Stage1"), coins);
        EXPECT_LE(store.getInt("Time_Stage1"), time);
        clearStage = store.getInt("ClearStage");
        score = store.getInt("Score_Stage1");
        coins = store.getInt("Jem_Stage1");
        time = store.getInt("Time_Stage1");
        if (testing::Test::HasFailure()) return;
    }
}

}  // namespace
