/*
 * Runs the X server and the game as background shell jobs and follows them through small files in
 * the test's folder: display number, process ids, exit status and log. The constructor must have
 * found a display before startGame is of use, and the waits then poll those files or xdotool. A
 * non-empty .status file is the sign that the game has ended; waitForGame and the destructor both
 * rely on it.
 */
#include "support/virtual_display.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace testing_support {

namespace {
std::string trimmed(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
    return s;
}
void sleepSeconds(double s) {
    std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<int>(s * 1000)));
}
}  // namespace

bool haveTool(const char* tool) {
    return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// The folder is kept by reference and still read in the destructor, so it must outlive this
// object.
VirtualDisplay::VirtualDisplay(const TempDir& dir, int width, int height) : dir_(dir) {
    std::string xvfb = "Xvfb -displayfd 3 -screen 0 " + std::to_string(width) + "x" +
                       std::to_string(height) + "x24 -nolisten tcp 3>" + dir.file("display") +
                       " >/dev/null 2>&1 & echo $! > " + dir.file("xvfb.pid");
    // This is the status of the echo, not of the backgrounded Xvfb; a server that fails shows only
    // as a number that never comes, and after about 30 s name_ stays empty.
    if (std::system(xvfb.c_str()) != 0) return;
    std::string number;
    for (int i = 0; i < 300 && number.empty(); ++i) {
        sleepSeconds(0.1);
        number = trimmed(dir.read("display"));
    }
    if (!number.empty()) name_ = ":" + number;
}

VirtualDisplay::~VirtualDisplay() {
    // An empty status means the game may still run. It is ended before the server, so that it does
    // not lose its display first.
    if (!game_.empty() && trimmed(dir_.read(game_ + ".status")).empty()) waitForGame(0);
    std::system(("kill $(cat " + dir_.file("xvfb.pid") + ") 2>/dev/null").c_str());
}

std::string VirtualDisplay::env() const {
    // The last part holds a shell expansion, so this text only works when a shell reads it.
    return "DISPLAY=" + name_ + " SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy " + kNoDriverLeaks;
}

int VirtualDisplay::run(const std::string& command) const {
    return std::system(("export " + env() + "; " + command).c_str());
}

void VirtualDisplay::startGame(const std::string& name, const std::string& args) {
    game_ = name;
    // A status left by an earlier run of the same name would make this one look ended at once.
    std::remove(dir_.file(name + ".status").c_str());
    // The subshell waits for the game and writes its exit status down.
    std::string command = "( '" + std::string(CHARGEBALL_BINARY) + "' " + args + " --log " +
                          dir_.file(name + ".log") + " >/dev/null 2>" + dir_.file(name + ".err") +
                          " & echo $! > " + dir_.file(name + ".pid") + "; wait $!; echo $? > " +
                          dir_.file(name + ".status") + " ) &";
    run(command);
    for (int i = 0; i < 300 && gamePid() <= 0; ++i) sleepSeconds(0.1);
}

std::string VirtualDisplay::waitForWindow(double seconds) const {
    std::string wait = "timeout " + std::to_string(seconds) +
                       " sh -c 'until xdotool search --onlyvisible --name chargeball >/dev/null "
                       "2>&1; do sleep 0.1; done'";
    if (run(wait) != 0) return "";
    run("xdotool search --onlyvisible --name chargeball | head -n 1 > " + dir_.file("window"));
    return trimmed(dir_.read("window"));
}

bool VirtualDisplay::waitUntil(const std::function<bool()>& done, double seconds) {
    // Only the naps are counted, not the time done() takes. The final call catches a condition
    // that came true during the last nap, and with 0 seconds it is the only look.
    for (double waited = 0; waited < seconds && !done(); waited += 0.05) sleepSeconds(0.05);
    return done();
}

bool VirtualDisplay::waitForLog(const std::string& fragment, double seconds, size_t times) const {
    return waitUntil(
        [&] {
            const std::string text = log();
            size_t found = 0;
            // Stepping by one character counts overlapping matches too, and the search stops once
            // enough are found.
            for (size_t at = text.find(fragment); at != std::string::npos && found < times;
                 at = text.find(fragment, at + 1))
                ++found;
            return found >= times;
        },
        seconds);
}

bool VirtualDisplay::pressUntil(const std::string& window, const std::string& key,
                                const std::function<bool()>& done) const {
    for (int i = 0; i < 240 && !done(); ++i) {
        run("xdotool windowfocus --sync " + window + " key " + key + " 2>/dev/null");
        waitUntil(done, 0.5);
    }
    return done();
}

std::string VirtualDisplay::log() const {
    return game_.empty() ? "" : dir_.read(game_ + ".log");
}

int VirtualDisplay::gamePid() const {
    return game_.empty() ? 0 : std::atoi(dir_.read(game_ + ".pid").c_str());
}

int VirtualDisplay::waitForGame(double seconds) {
    const int pid = gamePid();
    // Besides having nothing to wait for, a pid of 0 given to kill would signal the caller's whole
    // process group.
    if (pid <= 0) return -1;
    auto ended = [&] { return !trimmed(dir_.read(game_ + ".status")).empty(); };
    for (double waited = 0; waited < seconds && !ended(); waited += 0.1) sleepSeconds(0.1);
    int result = -1;
    if (ended()) {
        result = std::atoi(dir_.read(game_ + ".status").c_str());
    } else {
        // The pid is the game's own, so the subshell around it lives on to write the status. The
        // result stays -1 even if the game then quits with 0.
        std::system(("kill -TERM " + std::to_string(pid) + " 2>/dev/null").c_str());
        for (int i = 0; i < 100 && !ended(); ++i) sleepSeconds(0.1);
    }
    return result;
}

}  // namespace testing_support
