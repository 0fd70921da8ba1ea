// Helpers shared by the tests: a world that runs frame by frame on a fixed clock, content
// written into a temporary folder, and the repository's own content.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/mixer_controls.h"
#include "engine/content/catalog.h"
#include "engine/scene/world.h"

// Marks a test that starts the game as a child process, or that needs the sound device's own
// thread: the web build's suite (WebAssembly under node) has neither and skips such a test there;
// everywhere else it runs.
#ifdef __EMSCRIPTEN__
#define NEEDS_PROCESSES_AND_THREADS() GTEST_SKIP() << "needs child processes and threads"
#else
#define NEEDS_PROCESSES_AND_THREADS() static_cast<void>(0)
#endif

namespace testing_support {

// A fresh temporary folder, removed with the object.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    void write(const std::string& relative, const std::string& text) const;
    std::string read(const std::string& relative) const;

  private:
    std::string path_;
};

// A path for a scratch file in a folder of this process's own, made once and removed at exit:
// unique even where process ids repeat (the web build's suite under node).
std::string scratchFile(const std::string& name);

// A file's whole bytes (empty when it cannot be read), and every file of a folder by name with
// its bytes: for checking that something wrote nothing.
std::string fileBytes(const std::string& path);
std::map<std::string, std::string> folderBytes(const std::string& folder);

// A content folder made of the given files (relative path → text), catalogue included.
std::shared_ptr<eng::ContentLibrary> makeContent(
    const TempDir& dir, const std::vector<std::pair<std::string, std::string>>& files);

// The game's real content folder in the source tree, and the tests' own layouts beside it.
std::string sourceContentFolder();
std::string testContentFolder();
// The game's content with the tests' layouts added over it.
std::shared_ptr<eng::ContentLibrary> sourceContent();
// The game's mixer ("MainMixer"), defined by its content.
eng::AudioMixer& mainMixer();

// Runs `n` frames of 1/60 s.
void runFrames(eng::World& world, int n);

// Runs the game's executable with arguments; returns its exit status and captures its output.
struct RunResult {
    int status = -1;
    std::string output;  // standard output and standard error together
    double seconds = 0;  // from start to end
};
// With `killAfter` seconds, a game still running then is killed (status 137): a test of
// something that must never wait fails instead of hanging.
RunResult runGame(const std::vector<std::string>& args, int killAfter = 0);

// The number saved under `key` in the listing of --print-prefs (Key=Value lines), or -1.
int savedValue(const std::string& prefs, const std::string& key);

}  // namespace testing_support
