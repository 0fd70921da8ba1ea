/*
 * Gives the tests throwaway folders, content libraries and child runs of the game. TempDir is the
 * base: makeContent writes its files through one before opening the library on them, and
 * scratchFile keeps one for the whole process. sourceContent layers the test layouts over the
 * game's content, and mainMixer calls it when the mixer is not yet known by name.
 */
#include "support/test_support.h"

#include <sys/wait.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace testing_support {

namespace fs = std::filesystem;

namespace {
// The tests see the game in Japanese, its default, whatever language the machine running them
// speaks: a save without a chosen language follows the system's (core/language.h). A test that
// wants another system language sets it for itself.
const bool kSystemSpeaksNoEnglish = [] {
    // LC_ALL and LC_MESSAGES outrank LANG, so they must go or the value set below would be
    // ignored.
    unsetenv("LC_ALL");
    unsetenv("LC_MESSAGES");
    setenv("LANG", "C.UTF-8", 1);
    return true;
}();
}  // namespace

TempDir::TempDir() {
    std::string tmpl = (fs::temp_directory_path() / "chargeball-test-XXXXXX").string();
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    // mkdtemp writes the final name over the X's in place, so it needs a writable, null-terminated
    // copy.
    buf.push_back('\0');
    if (!mkdtemp(buf.data())) throw std::runtime_error("mkdtemp failed");
    path_ = buf.data();
}

TempDir::~TempDir() {
    // A failed removal lands in ec instead of being thrown out of the destructor, which would end
    // the process.
    std::error_code ec;
    fs::remove_all(path_, ec);
}

void TempDir::write(const std::string& relative, const std::string& text) const {
    fs::path p = fs::path(path_) / relative;
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

std::string TempDir::read(const std::string& relative) const {
    return fileBytes((fs::path(path_) / relative).string());
}

std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::map<std::string, std::string> folderBytes(const std::string& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder))
        files[entry.path().filename().string()] = fileBytes(entry.path().string());
    return files;
}

std::string scratchFile(const std::string& name) {
    static TempDir folder;
    return folder.file(name);
}

std::shared_ptr<eng::ContentLibrary> makeContent(
    const TempDir& dir, const std::vector<std::pair<std::string, std::string>>& files) {
    for (const auto& [name, text] : files) dir.write("content/" + name, text);
    std::string err;
    auto lib = eng::ContentLibrary::open(dir.path() + "/content", err);
    if (!lib) throw std::runtime_error(err);
    return lib;
}

std::string sourceContentFolder() {
    return std::string(CHARGEBALL_SOURCE_DIR) + "/content";
}

std::string testContentFolder() {
    return std::string(CHARGEBALL_SOURCE_DIR) + "/tests/content";
}

std::shared_ptr<eng::ContentLibrary> sourceContent() {
    std::string err;
    auto lib = eng::ContentLibrary::open(sourceContentFolder(), err);
    // addFolder runs only when the library opened, so err holds the message of the step that
    // failed.
    if (!lib || !lib->addFolder(testContentFolder(), err)) throw std::runtime_error(err);
    return lib;
}

eng::AudioMixer& mainMixer() {
    if (!eng::AudioMixer::named("MainMixer")) sourceContent();  // the game's mixers are content
    return *eng::AudioMixer::named("MainMixer");
}

void runFrames(eng::World& world, int n) {
    for (int i = 0; i < n; ++i) world.frame(1.0f / 60.0f);
}

namespace {
std::string quote(const std::string& s) {
    std::string out = "'";
    for (char c : s) {
        // Nothing can be escaped inside single quotes, so a quote closes the string, adds an
        // escaped one and reopens it.
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    return out + "'";
}
}  // namespace

RunResult runGame(const std::vector<std::string>& args, int killAfter) {
    const auto started = std::chrono::steady_clock::now();
    std::string cmd = killAfter > 0 ? "timeout -s KILL " + std::to_string(killAfter) + " " : "";
    cmd += quote(CHARGEBALL_BINARY);
    for (const auto& a : args) cmd += " " + quote(a);
    cmd += " 2>&1";
    RunResult r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf{};
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.output.append(buf.data(), n);
    // The output was read to its end first, so the child cannot block on a full pipe. pclose gives
    // a raw wait status; without a normal exit the result is -1.
    int status = pclose(p);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return r;
}

int savedValue(const std::string& prefs, const std::string& key) {
    // The key must start a line, so Best does not match inside MyBest=3. With the lines A=1 and
    // Best=12, the newline is found at 3, at becomes 4, and the number starts at 4 + 4 + 1 = 9.
    size_t at = prefs.rfind(key + "=", 0) == 0 ? 0 : prefs.find("\n" + key + "=");
    if (at == std::string::npos) return -1;
    if (at > 0) ++at;
    try {
        return std::stoi(prefs.substr(at + key.size() + 1));
    } catch (const std::exception&) {
        // Text that is no number, or overflows an int, reads like a missing key.
        return -1;
    }
}

}  // namespace testing_support
