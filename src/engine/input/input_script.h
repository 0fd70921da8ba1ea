// Pointer input from a text file, and the recorder that writes such files, so that a play session
// can be replayed frame for frame (tests, bug reports, demo runs). One event a line:
//   FRAME down X Y     press at (X, Y) in pixels, y up from the bottom of the screen
//   FRAME move X Y
//   FRAME up
//   FRAME back         the Back action (the Escape key, a phone's or remote's Back key)
//   FRAME key ACTION down|up   an action from the keyboard (press, up, down, left, right, other)
//   FRAME pad ACTION down|up   the same from a gamepad
//   FRAME stick X Y    the gamepad's left stick, each -1..1, y up
//   FRAME one-switch on|off   the run is played in one-switch play (or not), whatever the
//                      settings say
// FRAME counts from 0; '#' starts a comment; events come in non-decreasing frame order.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/actions.h"

namespace eng {

// One input event: the pointer's, the Back action, or a key's or gamepad's action.
struct PointerEvent {
    enum class Kind { Down, Move, Up, Back, ActionDown, ActionUp, Stick, OneSwitch };
    Kind kind;
    uint64_t frame;
    float x = 0, y = 0;                // pixels for the pointer; the stick's place for Stick
    Action action = Action::Press;     // ActionDown, ActionUp
    Device device = Device::Keyboard;  // ActionDown, ActionUp
};

bool operator==(const PointerEvent& a, const PointerEvent& b);

// One event as a script line, without its newline ("12 down 640 240.5"); the numbers read back
// to exactly the same floats.
std::string formatEvent(const PointerEvent& e);
// The shortest text that reads back to exactly `v`, whatever the locale.
std::string shortestFloat(float v);

class InputScript {
  public:
    // Parses the file; on error returns false, fills `error` with "file:line: message", logs that
    // same line, and leaves the script empty (never half-loaded).
    bool load(const std::string& path, std::string& error);
    bool parse(std::string_view text, const std::string& fileName, std::string& error);
    // The frame the events must lie in, 0 to `width` and 0 to `height` (edges included), for the
    // next parse: a press or move outside it (3e9, say) is refused with its line. Without one
    // (a recording read back as written) any finite position is taken.
    void setFrame(float width, float height) { frameW_ = width, frameH_ = height; }

    // Events due by this frame, in file order; call once per frame with increasing frames. Events
    // of frames that were skipped come with the next call, so a press always meets its release.
    std::vector<PointerEvent> eventsFor(uint64_t frame);
    bool finished() const { return next_ >= events_.size(); }  // all events delivered
    const std::vector<PointerEvent>& events() const { return events_; }

  private:
    std::vector<PointerEvent> events_;
    size_t next_ = 0;
    std::optional<std::string> outsideTheFrame(const PointerEvent& e) const;

    float frameW_ = 0, frameH_ = 0;  // 0: no frame given
};

class InputRecorder {
  public:
    InputRecorder() = default;
    ~InputRecorder() { close(); }
    InputRecorder(const InputRecorder&) = delete;
    InputRecorder& operator=(const InputRecorder&) = delete;

    // Creates (or truncates) the file and writes a header comment line. False (with `error`
    // filled and logged) only when the file cannot be made at all.
    bool open(const std::string& path, std::string& error);
    // Writes "FRAME down X Y" etc; numbers read back to exactly the same floats.
    void record(const PointerEvent& e);
    // Closes the file; false when this or any earlier write failed (then the recording is
    // incomplete). The first failure is logged with the file's name and the reason; the
    // recorder writes nothing more after it.
    bool close();
    bool isOpen() const { return file_ != nullptr; }
    bool failed() const { return failed_; }

  private:
    void fail(int err);

    std::FILE* file_ = nullptr;
    std::string path_;
    bool failed_ = false;
};

}  // namespace eng
