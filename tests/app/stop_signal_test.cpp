// SIGTERM and SIGINT end the game in every state it waits in, headless or with SDL up: the saves
// are flushed and the exit status is 128 + the signal, as a shell reports it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <iostream>
#include <thread>

#include "support/test_support.h"

extern char** environ;

namespace {

using testing_support::TempDir;

// Starts the game with `args`, its output in `output`.
pid_t startGame(const std::vector<std::string>& args, const std::string& output) {
    std::vector<std::string> all = {CHARGEBALL_BINARY};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&files, 1, 2);
    // SDL's own drivers that need no display or sound card, named so that the game takes them.
    std::vector<std::string> env = {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"};
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "SDL_VIDEODRIVER=", 16) != 0 &&
            std::strncmp(*e, "SDL_AUDIODRIVER=", 16) != 0)
            env.emplace_back(*e);
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, CHARGEBALL_BINARY, &files, nullptr, argv.data(), envp.data()) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&files);
    return pid;
}

// Waits up to `seconds` for the child to end; its exit status, or -1 (it is then killed).
int waitFor(pid_t pid, double seconds, double& took) {
    const auto started = std::chrono::steady_clock::now();
    for (;;) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            took =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        if (std::chrono::steady_clock::now() - started > std::chrono::duration<double>(seconds)) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            took = seconds;
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

bool waitForLog(const TempDir& dir, const std::string& name, const std::string& fragment) {
    for (int i = 0; i < 3000; ++i) {
        if (dir.read(name).find(fragment) != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

TEST(StopSignals, EndTheGameInEveryStateWithTheSavesFlushed) {
    NEEDS_PROCESSES_AND_THREADS();
    const struct {
        const char* state;
        std::vector<std::string> args;
    } states[] = {
        {"headless, the title", {"--headless"}},
        {"headless, a stage", {"--headless", "--scene", "Stage1"}},
        // SDL's video and sound are up.
        {"a window, the title", {}},
    };
    for (const auto& state : states)
        for (int signal : {SIGTERM, SIGINT}) {
            SCOPED_TRACE(std::string(state.state) + ", signal " + std::to_string(signal));
            TempDir dir, save;
            std::vector<std::string> args = state.args;
            args.insert(args.end(), {"--save-dir", save.path(), "--log", dir.file("game.log")});
            const pid_t pid = startGame(args, dir.file("output"));
            ASSERT_GT(pid, 0);
            ASSERT_TRUE(waitForLog(dir, "game.log", "frames follow")) << dir.read("output");
            kill(pid, signal);
            double took = 0;
            const int status = waitFor(pid, 10, took);
            std::cout << "[ signal ] " << state.state << ", " << strsignal(signal) << ": status "
                      << status << " after " << static_cast<int>(took * 1000) << " ms\n";
            EXPECT_EQ(status, 128 + signal) << dir.read("output");
            EXPECT_NE(save.read("prefs.txt").find("ExistData=1"), std::string::npos)
                << "the saves were flushed";
        }
}

}  // namespace
