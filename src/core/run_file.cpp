// Header lines start with "#!", positions with "#@": both are comments to an input script.
#include "core/run_file.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>

#include "engine/base/checksum.h"
#include "engine/base/float_chars.h"

namespace {

// The trailing space belongs to the mark, so "#!stage" is no header line. The checksum mark begins
// with the header mark, so parse meets it as an unknown key and passes over it until the end.
constexpr std::string_view kHeaderMark = "#! ";
constexpr std::string_view kPositionMark = "#@ ";
// The last line: CRC-32 of every byte before it, as the save file has.
constexpr std::string_view kChecksumMark = "#! checksum ";

std::string hex16(uint64_t v) {
    // Sixteen digits, padded with zeros, and the closing null.
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
    return buf;
}

// The whole word must be the number: "12x" stops at the x, so p is not end and it fails, as do an
// empty word, a leading space and a value too large for T. In base 16 a "0x" prefix fails as well.
template <class T>
bool parseWhole(std::string_view word, T& out, int base = 10) {
    const char* end = word.data() + word.size();
    auto [p, ec] = std::from_chars(word.data(), end, out, base);
    return ec == std::errc() && p == end && !word.empty();
}

bool parseFloat(std::string_view word, float& out) {
    const char* end = word.data() + word.size();
    auto [p, ec] = eng::floatFromChars(word.data(), end, out);
    // Infinity and NaN are refused here, so the later checks on time and places deal with finite
    // numbers only.
    return ec == std::errc() && p == end && !word.empty() && std::isfinite(out);
}

// "a b" → {"a", "b"}, on the first space.
std::pair<std::string_view, std::string_view> splitOnce(std::string_view s) {
    // A missing second word comes back empty and a third stays in the second: "1 2 3" gives "2 3".
    // The number parsers refuse both, so a position line needs exactly two numbers.
    size_t space = s.find(' ');
    if (space == std::string_view::npos) return {s, {}};
    return {s.substr(0, space), s.substr(space + 1)};
}

}  // namespace

std::string BestRunFileName(int stage) {
    return "best-run-stage" + std::to_string(stage) + ".txt";
}

std::string RunFile::text() const {
    std::string out = "# A run of Stage" + std::to_string(stage) +
                      ": pointer events (an input script; frames from the game scene's first "
                      "frame), then the ball's place in each frame from the moment play opened.\n";
    // Writes "#! key value", the form parse splits on its first space.
    auto header = [&](std::string_view key, const std::string& value) {
        out += kHeaderMark;
        out += key;
        out += ' ';
        out += value;
        out += '\n';
    };
    // The first five keys are required when the text is read back; coins, score and rank keep
    // their defaults when absent.
    header("version", version);
    header("stage", std::to_string(stage));
    header("content", hex16(contentHash));
    header("frames", std::to_string(frames));
    header("time", eng::shortestFloat(time));
    header("coins", std::to_string(coins));
    header("score", std::to_string(score));
    header("rank", std::to_string(rank));
    for (const auto& e : events) out += eng::formatEvent(e) + '\n';
    for (const auto& p : positions) {
        out += kPositionMark;
        out += eng::shortestFloat(p.x) + ' ' + eng::shortestFloat(p.y) + '\n';
    }
    // Signed comes last, since a line added after it would lie outside the checksum and push it
    // off the last line.
    return Signed(std::move(out));
}

std::string RunFile::Signed(std::string text) {
    // The text must end its line before the CRC is taken, so the checksum stands on a line of its
    // own and covers that newline too.
    if (!text.empty() && text.back() != '\n') text += '\n';
    const uint32_t crc = eng::crc32(text);
    text += kChecksumMark;
    text += eng::checksumHex(crc);
    text += '\n';
    return text;
}

bool RunFile::parse(std::string_view text, const std::string& name, RunFile& out,
                    std::string& error) {
    eng::InputScript script;
    // The script parser reads the events and treats the marked lines as comments; the loop below
    // then goes over the same text for those lines.
    if (!script.parse(text, name, error)) return false;
    // Filled locally and moved to `out` only on success, so a failed parse leaves the caller's run
    // as it was.
    RunFile run;
    run.events = script.events();
    bool seen[5] = {};  // version, stage, content, frames, time
    int lineNumber = 0;
    size_t at = 0;
    auto fail = [&](const std::string& message) {
        error = name + ":" + std::to_string(lineNumber) + ": " + message;
        return false;
    };
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(at, end - at);
        // When the last line has no newline, this goes past the end of the text and closes the
        // loop.
        at = end + 1;
        ++lineNumber;
        // Dropped from this view only. The checksum runs over the raw bytes, so a file whose line
        // ends were converted after signing is still refused.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.starts_with(kPositionMark)) {
            auto [x, y] = splitOnce(line.substr(kPositionMark.size()));
            eng::Vec2 p;
            if (!parseFloat(x, p.x) || !parseFloat(y, p.y))
                return fail("expected '#@ X Y', the ball's place in a frame");
            run.positions.push_back(p);
            continue;
        }
        if (!line.starts_with(kHeaderMark)) continue;
        auto [key, value] = splitOnce(line.substr(kHeaderMark.size()));
        bool ok = true;
        if (key == "version") {
            run.version = std::string(value);
            seen[0] = true;
        } else if (key == "stage") {
            // A number outside 1 to 5 is reported as a bad value on its own line. If a key is
            // repeated, the later line wins.
            ok = parseWhole(value, run.stage) && run.stage >= 1 && run.stage <= 5;
            seen[1] = true;
        } else if (key == "content") {
            ok = parseWhole(value, run.contentHash, 16);
            seen[2] = true;
        } else if (key == "frames") {
            ok = parseWhole(value, run.frames);
            seen[3] = true;
        } else if (key == "time") {
            ok = parseFloat(value, run.time);
            seen[4] = true;
        } else if (key == "coins") {
            ok = parseWhole(value, run.coins);
        } else if (key == "score") {
            ok = parseWhole(value, run.score);
        } else if (key == "rank") {
            ok = parseWhole(value, run.rank);
        }  // other keys: from a later game, ignored
        if (!ok)
            return fail("bad value '" + std::string(value) + "' for '" + std::string(key) + "'");
    }
    const char* names[5] = {"version", "stage", "content", "frames", "time"};
    // The names and the seen flags share one order, so a new required key needs the same index in
    // both.
    for (int i = 0; i < 5; ++i)
        if (!seen[i]) {
            // An absent line has no number of its own, so the error points at the top of the file.
            lineNumber = 1;
            return fail(std::string("the run's header has no '#! ") + names[i] + "' line");
        }
    // The header against the run: the stage clock runs at most one frame's time a frame, and
    // only after the game scene's first frame; every event and place lies within the frames.
    lineNumber = 1;
    const double frameTime = 1.0 / 60.0;
    // For 600 frames the limit is 601 / 60, about 10.017 s: a time of 10.01 passes and 10.02 is
    // refused.
    if (!(run.time > 0) || run.time > (static_cast<double>(run.frames) + 1) * frameTime)
        return fail("the run's time " + eng::shortestFloat(run.time) + " s does not fit its " +
                    std::to_string(run.frames) + " frames");
    // Frames count from 0, so with 600 frames an event in frame 599 passes and one in frame 600
    // fails. Looking at the last event alone relies on the events being in frame order.
    if ((!run.events.empty() && run.events.back().frame >= run.frames) ||
        run.positions.size() > run.frames)
        return fail("the run's events or places go past its " + std::to_string(run.frames) +
                    " frames");
    // Last, the checksum: a file edited by hand, or cut short, is no run this game kept.
    std::string_view body = text;
    // Without this the search for the last newline would find the one that ends the text, and the
    // last line would be empty. "a\nb\n" becomes "a\nb", so the last line starts at 2.
    if (!body.empty() && body.back() == '\n') body.remove_suffix(1);
    const size_t lastStart = body.rfind('\n') == std::string_view::npos ? 0 : body.rfind('\n') + 1;
    std::string_view last = body.substr(lastStart);
    if (!last.empty() && last.back() == '\r') last.remove_suffix(1);
    // Counts the newlines before the last line, so a checksum error names that line.
    lineNumber = static_cast<int>(std::count(text.begin(), text.begin() + lastStart, '\n')) + 1;
    if (!last.starts_with(kChecksumMark)) {
        // Kept by an earlier version, which signed no runs: its header fits it, so it is taken.
        run.hadChecksum = false;
        out = std::move(run);
        return true;
    }
    std::optional<uint32_t> crc = eng::parseChecksumHex(last.substr(kChecksumMark.size()));
    if (!crc) return fail("expected '#! checksum' and eight hex digits");
    // Covers everything up to the start of the checksum line, the same bytes Signed measured
    // before adding it.
    if (*crc != eng::crc32(text.substr(0, lastStart)))
        return fail("bad checksum: the run was changed after it was written");
    out = std::move(run);
    return true;
}
