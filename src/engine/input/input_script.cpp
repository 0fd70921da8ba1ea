// Reading and writing pointer scripts. Numbers go through from_chars/to_chars (or their
// stand-ins where the library lacks them), which ignore the locale and print the shortest text
// that reads back to the same float, so a recording replays to exactly the positions that were
// seen.
#include "engine/input/input_script.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>

#include "engine/base/file_read.h"
#include "engine/base/float_chars.h"
#include "engine/base/log.h"
#include "engine/base/quoted.h"
#include "engine/base/word_lines.h"

namespace eng {
namespace {

constexpr const char* kExpectedEvent =
    "expected 'FRAME down X Y', 'FRAME move X Y', 'FRAME up', 'FRAME back', "
    "'FRAME key|pad ACTION down|up', 'FRAME stick X Y' or 'FRAME one-switch on|off'";

// The whole word has to be digits: from_chars takes no sign for an unsigned number, `p != end`
// refuses "12x", and a number too big for 64 bits comes back as an error.
std::optional<uint64_t> parseFrame(std::string_view word) {
    uint64_t v = 0;
    const char* end = word.data() + word.size();
    auto [p, ec] = std::from_chars(word.data(), end, v);
    if (ec != std::errc() || p != end) return std::nullopt;
    return v;
}

std::optional<float> parseCoordinate(std::string_view word) {
    // from_chars does not accept a leading plus, so it is taken off here.
    if (!word.empty() && word.front() == '+') word.remove_prefix(1);
    float v = 0;
    const char* end = word.data() + word.size();
    auto [p, ec] = floatFromChars(word.data(), end, v);
    // "inf" and "nan" can parse as floats, and NaN would slip through the later range checks, as
    // each comparison there would be false.
    if (ec != std::errc() || p != end || !std::isfinite(v)) return std::nullopt;
    return v;
}

// "FRAME key|pad ACTION down|up".
std::optional<std::string> parseAction(const std::vector<std::string_view>& words, uint64_t frame,
                                       PointerEvent& out) {
    const std::string form = "'FRAME " + std::string(words[1]) + " ACTION down|up'";
    if (words.size() < 4)
        return "expected " + form + ", missing " + (words.size() < 3 ? "ACTION" : "down or up");
    if (words.size() > 4) return "expected " + form + ", got extra words from " + quoted(words[4]);
    std::optional<Action> action = actionNamed(words[2]);
    if (!action)
        return "expected an action (press, up, down, left, right or other), got " +
               quoted(words[2]);
    if (words[3] != "down" && words[3] != "up")
        return "expected down or up, got " + quoted(words[3]);
    out = {words[3] == "down" ? PointerEvent::Kind::ActionDown : PointerEvent::Kind::ActionUp,
           frame};
    out.action = *action;
    out.device = words[1] == "pad" ? Device::Gamepad : Device::Keyboard;
    return std::nullopt;
}

// Parses one line without its comment; returns the message when the line is not an event.
std::optional<std::string> parseEvent(const std::vector<std::string_view>& words,
                                      PointerEvent& out) {
    // Needs a first word that is not empty, as its first character is read unchecked. `out` is
    // assigned only once the line has passed.
    std::optional<uint64_t> frame = parseFrame(words[0]);
    if (!frame) {
        std::string what =
            words[0].front() == '-' ? "a frame must not be negative" : "expected a frame number";
        return what + " (a whole number from 0), got " + quoted(words[0]);
    }
    if (words.size() < 2) return std::string(kExpectedEvent) + ", got only a frame number";
    std::string_view verb = words[1];
    if (verb == "up" || verb == "back") {
        if (words.size() > 2)
            return "expected 'FRAME " + std::string(verb) + "', got extra words from " +
                   quoted(words[2]);
        out = {verb == "up" ? PointerEvent::Kind::Up : PointerEvent::Kind::Back, *frame};
        return std::nullopt;
    }
    if (verb == "key" || verb == "pad") return parseAction(words, *frame, out);
    if (verb == "one-switch") {
        if (words.size() != 3 || (words[2] != "on" && words[2] != "off"))
            return std::string("expected 'FRAME one-switch on|off'");
        // The switch travels in X as 1 or 0; formatEvent() turns it back into on or off.
        out = {PointerEvent::Kind::OneSwitch, *frame, words[2] == "on" ? 1.0f : 0.0f};
        return std::nullopt;
    }
    if (verb != "down" && verb != "move" && verb != "stick")
        return std::string(kExpectedEvent) + ", got " + quoted(verb);
    std::string form = "'FRAME " + std::string(verb) + " X Y'";
    if (words.size() < 4) return "expected " + form + ", missing " + (words.size() < 3 ? "X" : "Y");
    if (words.size() > 4) return "expected " + form + ", got extra words from " + quoted(words[4]);
    std::optional<float> x = parseCoordinate(words[2]);
    if (!x) return "expected a number for X, got " + quoted(words[2]);
    std::optional<float> y = parseCoordinate(words[3]);
    if (!y) return "expected a number for Y, got " + quoted(words[3]);
    // The stick's range is fixed, so it is checked here; down and move depend on the frame's size,
    // which parse() checks through outsideTheFrame().
    if (verb == "stick" && (std::abs(*x) > 1 || std::abs(*y) > 1))
        return "a stick's place is -1 to 1 each way, got " + shortestFloat(*x) + " " +
               shortestFloat(*y);
    out = {verb == "down"   ? PointerEvent::Kind::Down
           : verb == "move" ? PointerEvent::Kind::Move
                            : PointerEvent::Kind::Stick,
           *frame, *x, *y};
    return std::nullopt;
}

const char* verbName(PointerEvent::Kind kind) {
    switch (kind) {
        case PointerEvent::Kind::Down:
            return "down";
        case PointerEvent::Kind::Move:
            return "move";
        case PointerEvent::Kind::Up:
            return "up";
        case PointerEvent::Kind::Back:
            return "back";
        case PointerEvent::Kind::ActionDown:
        case PointerEvent::Kind::ActionUp:
            return "";  // written with its device
        case PointerEvent::Kind::Stick:
            return "stick";
        case PointerEvent::Kind::OneSwitch:
            return "one-switch";
    }
    return "?";
}

}  // namespace

// A shortest float such as -1.1754944e-38 takes 14 characters, so the buffer leaves ample room.
// Should the conversion fail all the same, "0" keeps the line readable by parse().
std::string shortestFloat(float v) {
    char buf[32];
    auto [p, ec] = floatToChars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, p) : std::string("0");
}

// Writes the form parseEvent() reads: a gamepad's left press at frame 120 becomes "120 pad left
// down".
std::string formatEvent(const PointerEvent& e) {
    std::string line = std::to_string(e.frame) + " ";
    if (e.kind == PointerEvent::Kind::ActionDown || e.kind == PointerEvent::Kind::ActionUp) {
        line += e.device == Device::Gamepad ? "pad " : "key ";
        line += actionName(e.action);
        line += e.kind == PointerEvent::Kind::ActionDown ? " down" : " up";
        return line;
    }
    line += verbName(e.kind);
    if (e.kind == PointerEvent::Kind::OneSwitch) return line + (e.x != 0 ? " on" : " off");
    // Up and back end after the verb; their X and Y are not written.
    if (e.kind == PointerEvent::Kind::Down || e.kind == PointerEvent::Kind::Move ||
        e.kind == PointerEvent::Kind::Stick) {
        line += ' ';
        line += shortestFloat(e.x);
        line += ' ';
        line += shortestFloat(e.y);
    }
    return line;
}

// X and Y are compared for every kind and with no tolerance. Action and device count only for
// action events, so values left in them elsewhere cannot make two events differ.
bool operator==(const PointerEvent& a, const PointerEvent& b) {
    const bool isAction =
        a.kind == PointerEvent::Kind::ActionDown || a.kind == PointerEvent::Kind::ActionUp;
    return a.kind == b.kind && a.frame == b.frame && a.x == b.x && a.y == b.y &&
           (!isAction || (a.action == b.action && a.device == b.device));
}

std::optional<std::string> InputScript::outsideTheFrame(const PointerEvent& e) const {
    auto check = [](const char* axis, float v, float size) -> std::optional<std::string> {
        // Both edges are inside: for a width of 640, 0 and 640 pass and 640.5 does not. A size of
        // 0 or less switches the check off for that axis.
        if (size > 0 && (v < 0 || v > size))
            return std::string(axis) + " " + shortestFloat(v) + " is outside the frame (0 to " +
                   shortestFloat(size) + ")";
        return std::nullopt;
    };
    if (auto m = check("X", e.x, frameW_)) return m;
    return check("Y", e.y, frameH_);
}

bool InputScript::parse(std::string_view text, const std::string& fileName, std::string& error) {
    events_.clear();
    next_ = 0;
    // Gathered apart and moved in at the end, so a bad line anywhere leaves the script empty
    // rather than cut short.
    std::vector<PointerEvent> events;
    for (const WordLine& line : splitWordLines(text, Comments::FromAnyHash)) {
        PointerEvent event{};
        std::optional<std::string> message = parseEvent(line.words, event);
        if (!message &&
            (event.kind == PointerEvent::Kind::Down || event.kind == PointerEvent::Kind::Move))
            message = outsideTheFrame(event);
        // Equal frames are allowed and keep the order of the text. Going backwards is refused
        // because eventsFor() stops at the first event not yet due: with 20 written before 5, the
        // 5 would wait until frame 20.
        if (!message && !events.empty() && event.frame < events.back().frame) {
            message = "frame " + std::to_string(event.frame) + " is earlier than frame " +
                      std::to_string(events.back().frame) + " above; events must be in frame order";
        }
        if (message) {
            error = fileName + ":" + std::to_string(line.number) + ": " + *message;
            log::error(error);
            return false;
        }
        events.push_back(event);
    }
    events_ = std::move(events);
    return true;
}

bool InputScript::load(const std::string& path, std::string& error) {
    // Cleared before reading, so a failed load does not leave the previous script to play.
    events_.clear();
    next_ = 0;
    // The script is named by whoever started the game: a link there is what they meant.
    FileRead file = readFile(path, FileKind::InputScript, Links::Followed);
    if (!file.ok()) {
        error = path + ": cannot read the input script: " + file.why;
        log::error(error);
        return false;
    }
    return parse(file.bytes, path, error);
}

// Moves a cursor forward, so each event is handed out once and frames should be asked for in
// rising order. The `<=` catches up on skipped frames: with events at 10 and 12, a first call for
// 12 returns both.
std::vector<PointerEvent> InputScript::eventsFor(uint64_t frame) {
    std::vector<PointerEvent> due;
    while (next_ < events_.size() && events_[next_].frame <= frame) due.push_back(events_[next_++]);
    return due;
}

bool InputRecorder::open(const std::string& path, std::string& error) {
    // Finishes an earlier recording while path_ still names it, so a failure to close it is logged
    // under the right file; failed_ is reset only afterwards.
    close();
    path_ = path;
    failed_ = false;
    file_ = std::fopen(path.c_str(), "w");
    if (!file_) {
        error = path + ": cannot write the input recording (" + std::strerror(errno) + ")";
        log::error(error);
        return false;
    }
    // Flushed at once, so a disk that takes nothing is reported at the start of the run.
    errno = 0;
    // The leading '#' makes this a comment to parse(), so a recording loads as a script. If the
    // write fails, open() still returns true: the run goes on, record() does nothing and close()
    // returns false.
    if (std::fputs("# chargeball input recording: FRAME down|move X Y, FRAME up|back, "
                   "FRAME key|pad ACTION down|up, FRAME stick X Y, FRAME one-switch on|off\n",
                   file_) < 0 ||
        std::fflush(file_) != 0)
        fail(errno);
    return true;
}

// Only the first failure is logged. Callers set errno to 0 beforehand, and if the library left it
// so, EIO stands in to give strerror() an error to name.
void InputRecorder::fail(int err) {
    if (failed_) return;
    failed_ = true;
    log::error(path_ + ": cannot write the input recording (" + std::strerror(err ? err : EIO) +
               "); the recording is incomplete");
}

void InputRecorder::record(const PointerEvent& e) {
    // Recording stops at the first failure, so later events are not appended after a gap.
    if (!file_ || failed_) return;
    std::string line = formatEvent(e) + '\n';
    // Flushed per event: a recording is most wanted when the game has just crashed.
    errno = 0;
    if (std::fputs(line.c_str(), file_) < 0 || std::fflush(file_) != 0) fail(errno);
}

bool InputRecorder::close() {
    if (file_) {
        errno = 0;
        // fclose() writes out what is still buffered, so it can fail too. The pointer is dropped
        // either way, as the stream may not be used again even after an error.
        if (std::fclose(file_) != 0) fail(errno);
        file_ = nullptr;
    }
    return !failed_;
}

}  // namespace eng
