/*
 * Packs a run's claim and events into bytes and writes them as letters, and does the reverse for a
 * received text. Encode fills a Writer, and TextOfPacked adds the checksum, the letters and the
 * tag. Decode goes back through FindShareText, the tag, fromLetters and the checksum before a
 * Reader takes the fields apart. Both sides must handle the fields in the same order and widths,
 * so a change to one needs the same change in the other, and a new tag.
 */
#include "core/run_share.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "core/run_check.h"
#include "engine/base/checksum.h"

namespace run_share {

namespace {

// A letter's index is the six-bit value it stands for; letterValue is the inverse and must change
// with it.
constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
// Encode cuts the version to this length and Decode refuses a longer one, so what is written can
// be read back.
constexpr size_t kMaxVersionBytes = 64;
// Event kinds as packed: the low three bits of an event's first number, so a later game may add
// kinds (keys, buttons) without changing the layout; this one refuses the kinds it cannot play.
constexpr uint64_t kKindBits = 3;
// A kind is written as its enum number, so the order of the enumerators is part of the format.
constexpr uint64_t kKindCount = 4;  // Down, Move, Up, Back
// Any real place is on the screen; this bound only keeps nonsense out of the arithmetic.
constexpr float kMaxPlace = 100000;

// A float's bits and back (this build's oldest standard library has no std::bit_cast).
uint32_t bitsOf(float f) {
    // Copying the bits keeps times and places exact, where a decimal form could round them and
    // alter the replay.
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}
float floatOf(uint32_t u) {
    float f;
    std::memcpy(&f, &u, sizeof f);
    return f;
}

class Writer {
  public:
    void byte(uint8_t b) { out.push_back(static_cast<char>(b)); }
    // Seven bits a byte, lowest first, with the high bit meaning that more follow: 300 becomes
    // 0xAC 0x02. Small numbers, such as most steps between close events, take one or two bytes.
    void number(uint64_t v) {
        while (v >= 0x80) {
            byte(static_cast<uint8_t>(v | 0x80));
            v >>= 7;
        }
        byte(static_cast<uint8_t>(v));
    }
    // Low byte first whatever the machine's own order, so a run reads the same everywhere.
    void fixed(uint64_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) byte(static_cast<uint8_t>(v >> (8 * i)));
    }
    void real(float f) { fixed(bitsOf(f), 4); }
    void text(std::string_view s) {
        number(s.size());
        out += s;
    }
    std::string out;
};

// Reads the packed bytes; the first failure sticks, and every read after it gives zero.
class Reader {
  public:
    explicit Reader(std::string_view bytes) : in_(bytes) {}
    bool ok() const { return ok_; }
    bool atEnd() const { return at_ == in_.size(); }
    uint8_t byte() {
        if (!ok_ || at_ >= in_.size()) return fail();
        return static_cast<uint8_t>(in_[at_++]);
    }
    uint64_t number() {
        uint64_t v = 0;
        // Ten bytes at most. A failed byte() gives 0, whose high bit is clear, so the loop also
        // ends at once when the input runs out.
        for (int shift = 0; shift < 64; shift += 7) {
            const uint8_t b = byte();
            v |= static_cast<uint64_t>(b & 0x7f) << shift;
            if (!(b & 0x80)) return v;
        }
        return fail();  // longer than any 64-bit number
    }
    uint64_t fixed(int bytes) {
        uint64_t v = 0;
        for (int i = 0; i < bytes; ++i) v |= static_cast<uint64_t>(byte()) << (8 * i);
        return v;
    }
    float real() { return floatOf(static_cast<uint32_t>(fixed(4))); }
    std::string text(size_t most) {
        const uint64_t n = number();
        // The length is compared with what is left, not added to at_, so a huge n cannot overflow;
        // at_ never passes the end, so the subtraction cannot wrap.
        if (!ok_ || n > most || n > in_.size() - at_) return fail(), std::string();
        std::string s(in_.substr(at_, n));
        at_ += n;
        return s;
    }

  private:
    // Returns zero so that a read can fail and give its value in one statement.
    uint8_t fail() {
        ok_ = false;
        return 0;
    }
    std::string_view in_;
    size_t at_ = 0;
    bool ok_ = true;
};

// Three bytes make four letters. Bits left at the end are filled up with zeros on the right: the
// single byte 0xFF gives 63 and then 48, "_w".
std::string toLetters(std::string_view bytes) {
    std::string out;
    out.reserve((bytes.size() * 4 + 2) / 3);
    uint32_t acc = 0;
    int bits = 0;
    for (unsigned char c : bytes) {
        // Used bits fall off the top of acc, which is harmless as it is unsigned and at most 12
        // bits are still wanted.
        acc = (acc << 8) | c;
        bits += 8;
        while (bits >= 6) {
            bits -= 6;
            out += kLetters[(acc >> bits) & 63];
        }
    }
    if (bits > 0) out += kLetters[(acc << (6 - bits)) & 63];
    return out;
}

int letterValue(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '-') return 62;
    if (c == '_') return 63;
    return -1;
}

// Takes no padding: '=' has no letter value and is refused. The two or four bits left after the
// last whole byte are dropped, so "_w" gives 0xFF again.
std::optional<std::string> fromLetters(std::string_view letters) {
    if (letters.size() % 4 == 1) return std::nullopt;  // no whole byte ends there
    std::string out;
    out.reserve(letters.size() * 3 / 4);
    uint32_t acc = 0;
    int bits = 0;
    for (char c : letters) {
        const int v = letterValue(c);
        if (v < 0) return std::nullopt;
        acc = (acc << 6) | static_cast<uint32_t>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>((acc >> bits) & 0xff);
        }
    }
    return out;
}

// Asked by both Encode and Decode, so the two floats are read for just the kinds they were written
// for.
bool hasPlace(eng::PointerEvent::Kind k) {
    return k == eng::PointerEvent::Kind::Down || k == eng::PointerEvent::Kind::Move;
}

// Received text ends up in messages and in a file's comment line, where a line break or control
// character would do harm.
bool printable(std::string_view s) {
    for (unsigned char c : s)
        if (c < 0x20 || c > 0x7e) return false;
    return true;
}

}  // namespace

std::string Encode(const RunFile& run) {
    Writer w;
    w.byte(static_cast<uint8_t>(run.stage));
    w.fixed(run.contentHash, 8);
    w.number(run.frames);
    w.real(run.time);
    // A negative value cast to unsigned would become a huge number, so it is written as 0.
    w.number(static_cast<uint64_t>(std::max(run.coins, 0)));
    w.number(static_cast<uint64_t>(std::max(run.score, 0)));
    w.number(static_cast<uint64_t>(std::max(run.rank, 0)));
    w.text(run.version.substr(0, kMaxVersionBytes));
    w.number(run.events.size());
    uint64_t frame = 0;
    for (const eng::PointerEvent& e : run.events) {
        // Events must be in frame order, or the unsigned step wraps. An event of kind 1 at frame
        // 120 after one at frame 100 is 20 * 8 + 1 = 161.
        w.number(((e.frame - frame) << kKindBits) | static_cast<uint64_t>(e.kind));
        frame = e.frame;
        if (hasPlace(e.kind)) {
            w.real(e.x);
            w.real(e.y);
        }
    }
    return TextOfPacked(w.out);
}

std::string TextOfPacked(std::string_view packed) {
    Writer w;
    w.out = packed;
    // The sum covers the packed bytes only; the tag is outside it and is compared by itself in
    // Decode.
    w.fixed(eng::crc32(packed), 4);
    return std::string(kTag) + toLetters(w.out);
}

// The first line that fits wins. The result is a view into the given text, which must outlive it.
std::string_view FindShareText(std::string_view text) {
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(at, end - at);
        at = end + 1;
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
            line.remove_prefix(1);
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
            line.remove_suffix(1);
        if (line.empty() || line.front() == '#') {
            // A comment line, unless it is a bare fragment ("#race=r1....").
            if (!line.starts_with("#") || !line.substr(1).starts_with(kLinkKey)) continue;
        }
        // The key may stand anywhere in the line, so a whole link works as well as a bare
        // fragment.
        if (size_t key = line.find(kLinkKey); key != std::string_view::npos) {
            line.remove_prefix(key + kLinkKey.size());
            // Whatever follows in the fragment ("&name=...") is not the run's.
            if (size_t amp = line.find('&'); amp != std::string_view::npos)
                line = line.substr(0, amp);
            return line;
        }
        // Deliberately loose: a text tagged "r2." is returned too, so that Decode can say it is of
        // another kind.
        if (line.size() >= 2 && line[0] == 'r' && line.find('.') != std::string_view::npos)
            return line;
    }
    return {};
}

std::optional<RunFile> Decode(std::string_view given, std::string& why) {
    auto refuse = [&](std::string reason) -> std::optional<RunFile> {
        why = std::move(reason);
        return std::nullopt;
    };
    // Comes before the text is searched or decoded, so the work done is bounded.
    if (given.size() > kMaxTextBytes)
        return refuse("the run's text is " + std::to_string(given.size()) +
                      " bytes, more than any run (" + std::to_string(kMaxTextBytes) + ")");
    std::string_view text = FindShareText(given);
    if (text.empty()) return refuse("no shared run in it (a link with #race=, or r1. text)");
    const size_t dot = text.find('.');
    if (dot == std::string_view::npos || text.substr(0, dot + 1) != kTag) {
        std::string tag(text.substr(0, std::min<size_t>(dot, 8)));
        if (!printable(tag)) tag = "?";
        return refuse("a shared run of another kind ('" + tag +
                      "'): made by another version of the game");
    }
    std::optional<std::string> bytes = fromLetters(text.substr(dot + 1));
    if (!bytes) return refuse("the link is damaged: it holds letters no run is written in");
    // Without four bytes for the checksum the subtraction below would wrap.
    if (bytes->size() < 4) return refuse("the link is damaged: cut short");
    const std::string_view body = std::string_view(*bytes).substr(0, bytes->size() - 4);
    Reader tail(std::string_view(*bytes).substr(body.size()));
    if (tail.fixed(4) != eng::crc32(body))
        return refuse("the link is damaged: cut short or changed on the way");

    Reader r(body);
    RunFile run;
    run.stage = r.byte();
    run.contentHash = r.fixed(8);
    run.frames = r.number();
    run.time = r.real();
    // Declarators are initialised from left to right, so this reads in the order Encode writes.
    const uint64_t coins = r.number(), score = r.number(), rank = r.number();
    run.version = r.text(kMaxVersionBytes);
    const uint64_t count = r.number();
    // One test serves all the reads above, since a failure sticks.
    if (!r.ok()) return refuse("the link is damaged: its run stops short");
    if (run.stage < 1 || run.stage > 5)
        return refuse("a run of Stage" + std::to_string(run.stage) + ", which this game has not");
    if (run.frames == 0 || run.frames > kMaxFrames)
        return refuse("a run of " + std::to_string(run.frames) + " frames, longer than any stage");
    // One frame of slack is allowed: 600 frames permit up to 601 / 60, about 10.02 seconds.
    if (!std::isfinite(run.time) || !(run.time > 0) ||
        run.time > (static_cast<double>(run.frames) + 1) / 60.0)
        return refuse("the run's time does not fit its " + std::to_string(run.frames) + " frames");
    // These bounds also make the casts to int below lossless.
    if (coins > 1000000 || score > 100000000 || rank > 4)
        return refuse("the run claims a score no stage gives");
    run.coins = static_cast<int>(coins);
    run.score = static_cast<int>(score);
    run.rank = static_cast<int>(rank);
    if (!printable(run.version)) return refuse("the link is damaged: its version is not text");
    // Each event takes at least one byte, so a count above the body's size is false; refusing it
    // here keeps reserve from allocating for it.
    if (count > kMaxEvents || count > body.size())
        return refuse("the run holds more presses than it has room for");
    run.events.reserve(count);
    uint64_t frame = 0;
    for (uint64_t i = 0; i < count; ++i) {
        const uint64_t head = r.number();
        const uint64_t kind = head & ((1u << kKindBits) - 1);
        const uint64_t step = head >> kKindBits;
        // Tested before the kind, because a failed read gives 0, a valid kind; the check after the
        // loop refuses the run.
        if (!r.ok()) break;
        if (kind >= kKindCount)
            return refuse("the run holds an action this version of the game does not know");
        // Comparing with the frames left avoids overflow in frame + step. Landing exactly on
        // run.frames still passes here and is caught after the loop.
        if (step > run.frames - frame)
            return refuse("the run's presses go past its " + std::to_string(run.frames) +
                          " frames");
        frame += step;
        eng::PointerEvent e{static_cast<eng::PointerEvent::Kind>(kind), frame};
        if (hasPlace(e.kind)) {
            e.x = r.real();
            e.y = r.real();
            if (!std::isfinite(e.x) || !std::isfinite(e.y) || std::fabs(e.x) > kMaxPlace ||
                std::fabs(e.y) > kMaxPlace)
                return refuse("the run presses outside the screen");
        }
        run.events.push_back(e);
    }
    if (!r.ok() || !r.atEnd()) return refuse("the link is damaged: its run does not end right");
    // Steps are never negative, so the last event has the highest frame. With 600 frames, 599 is
    // the last allowed.
    if (!run.events.empty() && run.events.back().frame >= run.frames)
        return refuse("the run's presses go past its " + std::to_string(run.frames) + " frames");
    return run;
}

std::string ShareFileName(const RunFile& run) {
    // Part seconds are dropped: 75.4 gives "1m15s".
    const int whole = static_cast<int>(std::floor(run.time));
    char name[64];
    std::snprintf(name, sizeof name, "run-stage%d-%dm%02ds.txt", run.stage, whole / 60, whole % 60);
    return name;
}

// Decode can read this text back. The second comment line also contains the key, but FindShareText
// skips it because a space follows its '#', and so reaches the last line.
std::string ShareFileText(const RunFile& run) {
    return "# A run of Stage" + std::to_string(run.stage) + " shared from chargeball " +
           run.version.substr(0, kMaxVersionBytes) + ": " + ClockText(run.time) + ", " +
           std::to_string(run.coins) + " coins, score " + std::to_string(run.score) +
           ".\n# Race it with: chargeball --race THIS-FILE, or the game's page with #" +
           std::string(kLinkKey) + "... after its address.\n" + std::string(kLinkKey) +
           Encode(run) + "\n";
}

}  // namespace run_share
