// A virtual X display (Xvfb) for the window tests, and the game started in it as a player would
// start it: a real window, driven from outside with xdotool. Xvfb picks a free display itself
// and writes its number, so parallel runs and leftover lock files of killed runs never collide;
// it ends with the object, by its own pid.
#pragma once

#include <functional>
#include <string>

#include "support/test_support.h"

namespace testing_support {

// For the sanitizer build: the graphics drivers a window loads keep memory to the end, which
// the leak checker would count against the game's exit status; the game's own memory is
// checked by the headless runs.
inline constexpr const char* kNoDriverLeaks = "ASAN_OPTIONS=${ASAN_OPTIONS:-}:detect_leaks=0 ";

// Whether a program is on the path.
bool haveTool(const char* tool);

class VirtualDisplay {
  public:
    VirtualDisplay(const TempDir& dir, int width, int height);
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    bool started() const { return !name_.empty(); }
    // What a command needs to reach the display: DISPLAY, SDL on X11, silent sound.
    std::string env() const;
    // Runs a shell command (every part of it) against the display; its exit status.
    int run(const std::string& command) const;

    // Starts the game in the background with these arguments (shell words), its log in
    // `name`.log in the folder; returns at once.
    void startGame(const std::string& name, const std::string& args);
    // Waits (up to `seconds`) until the game's window is on the screen (mapped, so that the
    // pointer and keys reach it); its X window id, or "".
    std::string waitForWindow(double seconds = 120) const;
    // Waits (up to `seconds`) until the log holds `fragment` (`times` times or more).
    bool waitForLog(const std::string& fragment, double seconds = 120, size_t times = 1) const;
    // Waits (up to `seconds`) until `done` holds, looking every 50 ms.
    static bool waitUntil(const std::function<bool()>& done, double seconds);
    // Presses `key` in the window, again each half second, until `done` holds (a screen takes
    // keys, as it takes taps, only once it is ready for them); whether it came to hold. The
    // waits' bounds only guard a hang: a starved machine runs the game's frames slowly.
    bool pressUntil(const std::string& window, const std::string& key,
                    const std::function<bool()>& done) const;
    std::string log() const;
    // Waits (up to `seconds`) for the game to end by itself; its exit status, or -1 when it
    // had to be ended (then it is sent SIGTERM, as a desktop asks a program to quit, and the
    // log is complete afterwards).
    int waitForGame(double seconds);
    // The game's process id (0 before it starts).
    int gamePid() const;

  private:
    const TempDir& dir_;
    std::string name_, game_;
};

}  // namespace testing_support
