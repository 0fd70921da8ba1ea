/*
 * Turns the command line into an Options value and prints the help, both from one table of rows.
 * parseOptions walks the arguments left to right, finds the row for each, works out where its
 * value comes from and hands that to the row's take function, which checks it and writes into the
 * caller's Options. A refusal stops the walk with a one-line error, which usageError can print
 * above the text built by usage. The table is constant, so what changes is the caller's Options
 * and error string.
 */
#include "app/options.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <iostream>
#include <string_view>

#include "engine/render/design_frame.h"

namespace chargeball {

namespace {

// Reads a decimal whole number that must fill the whole string. from_chars skips no spaces and
// reports overflow through ec, and the test of p refuses trailing characters: '60' passes, '60x'
// and ' 60' do not. After '60x' out already holds 60, so callers pass a local and use it only on
// success.
bool parseUnsigned(const std::string& s, uint64_t& out) {
    if (s.empty() || s[0] == '-' || s[0] == '+') return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

// Splits at the first 'x', so '1280x720' gives 1280 and 720, while '1280x720x2' fails because
// '720x2' is not a number. w and h are written only after both halves pass, which keeps the
// defaults in place on a bad value.
bool parseSize(const std::string& s, int& w, int& h) {
    auto x = s.find('x');
    if (x == std::string::npos) return false;
    uint64_t a = 0, b = 0;
    if (!parseUnsigned(s.substr(0, x), a) || !parseUnsigned(s.substr(x + 1), b)) return false;
    // The upper bound also guarantees that the 64-bit values fit an int in the casts below; both
    // limits are themselves accepted.
    if (a < 160 || b < 120 || a > 16384 || b > 16384) return false;
    w = static_cast<int>(a);
    h = static_cast<int>(b);
    return true;
}

// False with "OPTION needs WHAT, not 'VALUE'" when `ok` is false.
bool check(bool ok, const char* option, const char* what, const std::string& v,
           std::string& error) {
    // error is touched only on failure, and ok is handed back so that a row can test and report in
    // one expression.
    if (!ok) error = std::string(option) + " needs " + what + ", not '" + v + "'";
    return ok;
}

// Splits "A:B" at its first colon; false when either side is empty.
bool splitAtColon(const std::string& v, std::string& a, std::string& b) {
    // Later colons stay in b: '120:C:/shot.png' gives '120' and 'C:/shot.png'. On failure a and b
    // are unchanged.
    auto colon = v.find(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 >= v.size()) return false;
    a = v.substr(0, colon);
    b = v.substr(colon + 1);
    return true;
}

// A row's handler that only sets a flag or keeps the value in a field of the options.
template <bool Options::*Flag>
bool setFlag(const std::string&, Options& o, std::string&) {
    // The member is a template argument, so each instance is an ordinary function whose address
    // fits OptionRow::take. A flag has no value to refuse, hence the fixed true.
    o.*Flag = true;
    return true;
}
template <std::string Options::*Field>
bool keep(const std::string& v, Options& o, std::string&) {
    // The text is stored as given, with no check here that a file, folder or scene of that name
    // exists. When the option is repeated, the last value wins.
    o.*Field = v;
    return true;
}

constexpr int kHelpColumn = 24;  // where each option's help text begins

// Row order is both the order of the help and the order of the search, where the first match wins.
// take is a plain function pointer, so the lambdas in these rows must not capture anything. An
// argument of "" marks a flag, which makes parseOptions leave the next argument alone.
const std::vector<OptionRow> kOptions = {
    {"--headless", "",
     "no window and no sound device; frames of exactly 1/60 s, as fast as\n"
     "the machine goes",
     setFlag<&Options::headless>},
    {"--frames", "N", "quit cleanly after N frames",
     [](const std::string& v, Options& o, std::string& error) {
         // Parsed into a local so that a refused value leaves frames unset. '0' is accepted, and
         // the optional keeps it distinct from the option not being given.
         uint64_t n = 0;
         if (!check(parseUnsigned(v, n), "--frames", "a whole number of frames", v, error))
             return false;
         o.frames = n;
         return true;
     }},
    {"--scene", "NAME",
     "start in scene NAME instead of the title; StageN (Stage1 to Stage5)\n"
     "opens the game scene with that stage, as the stage select does",
     keep<&Options::scene>},
    {"--input", "FILE",
     "drive the pointer from a script: 'FRAME down X Y', 'FRAME move X Y',\n"
     "'FRAME up', 'FRAME back' (the Escape key), one a line, '#' comments;\n"
     "frames count from 0, X and Y are the game's pixels with y up from the\n"
     "bottom",
     keep<&Options::inputFile>},
    {"--record", "FILE", "write this session's pointer to FILE in the same format",
     keep<&Options::recordFile>},
    {"--replay", "FILE",
     "watch a kept run (a best-run-stageN.txt of the save folder, or a\n"
     "demo of content/demos/): its stage plays from the run's own input,\n"
     "marked as a replay, and nothing is saved; a tap offers to leave",
     keep<&Options::replayFile>},
    {"--race", "FILE|TEXT",
     "race a run someone shared: a run-stageN-....txt file, or its link's\n"
     "text (r1.... or a whole link with #race=); it is checked by replaying\n"
     "it first, then its stage opens with it as the ghost; nothing of it is\n"
     "kept among your own records",
     keep<&Options::race>},
    {"--share", "STAGE",
     "write the kept best run of STAGE (1 to 5) as run-stageN-TIME.txt beside\n"
     "the save, print its link's text, and exit",
     keep<&Options::share>},
    {"--frame-stats", "FILE",
     "write each frame's update, physics, draw, present and total time in\n"
     "microseconds to FILE, a line a frame, and at the end their median, 99th\n"
     "percentile and the 10 longest frames (headless or in a window)",
     keep<&Options::frameStatsFile>},
    {"--size", "WxH",
     "window size in pixels (default " + std::to_string(eng::kDesignWidth) + "x" +
         std::to_string(eng::kDesignHeight) + ")",
     [](const std::string& v, Options& o, std::string& error) {
         // parseSize can write straight into the options because it assigns width and height only
         // when both are valid.
         return check(parseSize(v, o.width, o.height), "--size", "WIDTHxHEIGHT (at least 160x120)",
                      v, error);
     }},
    {"--fullscreen", "", "start in borderless fullscreen (F11 or Alt+Enter toggles)",
     setFlag<&Options::fullscreen>},
    {"--save-dir", "DIR",
     "keep the save file in DIR (default $XDG_DATA_HOME/chargeball,\n"
     "else ~/.local/share/chargeball)",
     keep<&Options::saveDir>},
    {"--import-save", "FILE",
     "take FILE, a save carried from another machine (the settings panel's\n"
     "export, or a phone's prefs.txt), in place of the save, then play on;\n"
     "a file that is not a save is refused and the save is kept",
     keep<&Options::importSave>},
    {"--seed", "N", "seed of the random numbers (headless default: a fixed seed)",
     [](const std::string& v, Options& o, std::string& error) {
         uint64_t n = 0;
         if (!check(parseUnsigned(v, n), "--seed", "a whole number", v, error)) return false;
         // Assigning engages the optional, so an explicit seed of 0 still counts as a seed given
         // by the user.
         o.seed = n;
         return true;
     }},
    {"--log", "FILE", "also write the log to FILE", keep<&Options::logFile>},
    {"--content", "DIR", "read the game's content from DIR", keep<&Options::contentDir>},
    {"--more-content", "DIR",
     "also read the scenes and templates of DIR (may be repeated), e.g.\n"
     "tests/content, the test layouts: Showcase, Boss, Enemies, Wind, Movers",
     [](const std::string& v, Options& o, std::string&) {
         // Appends where keep would overwrite, so repeated options add up in command-line order.
         o.moreContentDirs.push_back(v);
         return true;
     }},
    {"--screenshot", "N:FILE", "save a PNG of frame N to FILE (may be repeated; works headless)",
     [](const std::string& v, Options& o, std::string& error) {
         Screenshot s;
         std::string frame;
         // The && order matters: frame is filled by the split before it is parsed as a number.
         // Both halves land in the local s, so a bad value adds no half-filled screenshot to the
         // list.
         if (!check(splitAtColon(v, frame, s.file) && parseUnsigned(frame, s.frame), "--screenshot",
                    "FRAME:FILE", v, error))
             return false;
         o.screenshots.push_back(s);
         return true;
     }},
    {"--ads", "MODE",
     "the advertising stand-in: house (default: a house advertisement with\n"
     "a close control), fail (every load fails) or off (loads never finish)",
     [](const std::string& v, Options& o, std::string& error) {
         // The match is exact and case-sensitive; a refused mode leaves the default from Options
         // in place.
         if (!check(v == "house" || v == "fail" || v == "off", "--ads", "house, fail or off", v,
                    error))
             return false;
         o.ads = v;
         return true;
     }},
    {"--lang", "LANG",
     "speak ja (日本語) or en (English) for this run, whatever the settings\n"
     "say; the setting itself is not changed",
     [](const std::string& v, Options& o, std::string& error) {
         if (!check(v == "ja" || v == "en", "--lang", "ja or en", v, error)) return false;
         o.lang = v;
         return true;
     }},
    {"--skip-title-intro", "",
     "the first title starts as its intro leaves it (the browser's page\n"
     "asks for this when it has shown that picture while loading)",
     setFlag<&Options::skipTitleIntro>},
    {"--autoplay", "",
     "the game plays itself: with --scene StageN that stage, pressing,\n"
     "dragging and releasing along the stage's route; from the title (or any\n"
     "other screen) the whole game, stage after stage, to the extra stage",
     setFlag<&Options::autoplay>},
    {"--autoplay=", "novice",
     "the same with a person's errors, drawn from --seed: each launch's\n"
     "power off by up to 20 % and its angle by up to 10 degrees, a moment to\n"
     "react, late brakes, no detours for big coins (--autoplay=clean: none;\n"
     "--autoplay=one-switch: only what one switch can do, in one-switch play)",
     [](const std::string& v, Options& o, std::string& error) {
         if (!check(v == "novice" || v == "clean" || v == "one-switch",
                    "--autoplay=", "novice, clean or one-switch", v, error))
             return false;
         // Each of the three modes turns the bot on, so this row does not need the plain
         // --autoplay flag beside it.
         o.autoplay = true;
         // Assigned for every mode rather than only set, so a later --autoplay=clean cancels an
         // earlier --autoplay=novice.
         o.novice = v == "novice";
         // Two separate fields: oneSwitch puts the run into one-switch play, as --one-switch does,
         // and oneSwitchBot limits the bot to it.
         if (v == "one-switch") o.oneSwitch = o.oneSwitchBot = true;
         return true;
     }},
    {"--one-switch", "",
     "one-switch play for this run (the setting itself is not changed): the\n"
     "aim sweeps, any key, tap or button locks it and charges, the release\n"
     "launches",
     setFlag<&Options::oneSwitch>},
    {"--print-prefs", "", "print every saved key as Key=Value, sorted, and exit",
     setFlag<&Options::printPrefs>},
    {"--render-sound", "S:FILE",
     "write the content sound S (e.g. sound/SE_COIN.sfx) to FILE as a WAV,\n"
     "print its length, peak, loudness (integrated and loudest 400 ms,\n"
     "LUFS) and DC offset (a tune also what the sea's muffle takes off\n"
     "it), and exit",
     [](const std::string& v, Options& o, std::string& error) {
         // The split fills both fields or neither: 'sound/SE_COIN.sfx:coin.wav' gives the sound's
         // path and then the WAV's.
         return check(splitAtColon(v, o.renderSound, o.renderTo), "--render-sound", "SOUND:FILE", v,
                      error);
     }},
    {"--to-tiled", "IN:OUT",
     "write the content's YAML layout IN (e.g. scenes/Stage1.yaml) as the\n"
     "Tiled map OUT (a path in the same content folder, e.g.\n"
     "scenes/Stage1.tmj), check that it reads back to the same layout, and exit",
     [](const std::string& v, Options& o, std::string& error) {
         return check(splitAtColon(v, o.mapFrom, o.mapTo), "--to-tiled", "IN:OUT", v, error);
     }},
    {"--tiled-types", "FILE",
     "write the templates as the Tiled editor's object types (their fields,\n"
     "typed, with the templates' values) to FILE, and a palette map of one\n"
     "copy of each (scenes/Palette.tmj), and exit",
     keep<&Options::tiledTypes>},
    {"--measure-mix", "FILE",
     "measure a raw float stereo recording of the game's output (as SDL's\n"
     "disk audio driver writes it): loudness, peak, DC, samples over the\n"
     "output's knee, clicks out of silence; and exit",
     keep<&Options::measureMix>},
    {"--onset-step", "X",
     "with --measure-mix: the smallest jump out of silence counted as a click\n"
     "(default 0.01)",
     [](const std::string& v, Options& o, std::string& error) {
         char* end = nullptr;
         // strtod stops at the first character it cannot use, so end must reach the end of the
         // string: '0.05' passes and '0.05s' does not. The range test also refuses NaN, which
         // fails each comparison, and infinity, which is above 2.
         const double step = std::strtod(v.c_str(), &end);
         if (!check(end == v.c_str() + v.size() && step > 0 && step <= 2, "--onset-step",
                    "a number above 0 and at most 2", v, error))
             return false;
         o.onsetStep = step;
         return true;
     }},
    {"--solo", "GROUP",
     "hear only the music or only the effects (music|effects), to measure\n"
     "each group's share of the mix",
     [](const std::string& v, Options& o, std::string& error) {
         if (!check(v == "music" || v == "effects", "--solo", "music or effects", v, error))
             return false;
         o.solo = v;
         return true;
     }},
    {"--verbose", "", "also show developer log lines", setFlag<&Options::verbose>},
    {"--stage", "FILE",
     "play the stage in FILE (a Tiled map, .tmj, or a YAML layout) as the\n"
     "scene StageCustom; with --autoplay the bot follows its BotRoute",
     keep<&Options::stageFile>},
    {"--watch", "",
     "load the open stage again whenever its file changes (the ball back at\n"
     "its start or its checkpoint); a file that does not load is shown and\n"
     "logged, and the stage plays on as it was",
     setFlag<&Options::watch>},
    {"--version", "", "print the version and exit", setFlag<&Options::version>},
    {"--help", "", "print this help and exit", setFlag<&Options::help>},
};

// The trailing '=' in a row's name is the whole marker: it switches the row to prefix matching in
// parseOptions and drops the space before the placeholder in usage.
bool joined(const OptionRow& row) {
    return std::string_view(row.name).ends_with('=');
}

}  // namespace

const std::vector<OptionRow>& optionTable() {
    return kOptions;
}

// Builds the text afresh from the rows, so a change to the table shows in the help without an edit
// here.
std::string usage() {
    std::string text =
        "usage: chargeball [options]\n\n"
        "Press anywhere, drag and release to launch the ball; press again in flight to brake.\n\n"
        "options:\n";
    for (const OptionRow& row : kOptions) {
        std::string head = std::string("  ") + row.name;
        if (*row.argument) head += (joined(row) ? "" : " ") + std::string(row.argument);
        // Pads the head to the help column but keeps at least one space after a long one. '
        // --frames N' has 12 characters and grows to 24; '  --render-sound S:FILE' has 23 and gets
        // exactly one space.
        head.resize(std::max<size_t>(head.size() + 1, kHelpColumn), ' ');
        std::string_view help = row.help;
        // Walks the help line by line. On the last line find returns npos, which min turns into
        // the text's size, so the next start is size + 1 and the loop ends. For 'ab\ncd' the
        // pieces are 0 to 2 and 3 to 5, then start is 6.
        for (size_t start = 0, end; start <= help.size(); start = end + 1) {
            end = std::min(help.find('\n', start), help.size());
            // Only the first line carries the option's name; the others are indented by the same
            // column so that the text lines up.
            text += (start == 0 ? head : std::string(kHelpColumn, ' '));
            text.append(help.substr(start, end - start)).append("\n");
        }
    }
    return text;
}

// args must hold just the options and their values, since every element not consumed as a value is
// looked up in the table. Rows write to out as they are reached, so after a failure out keeps what
// the earlier options set.
bool parseOptions(const std::vector<std::string>& args, Options& out, std::string& error) {
    for (size_t i = 0; i < args.size(); ++i) {
        // -h is an alias known only here. A value is later read from args itself, so '-h' given as
        // a value is not rewritten.
        const std::string a = args[i] == "-h" ? "--help" : args[i];
        const OptionRow* row = nullptr;
        // A joined row matches by prefix, the others by the full text. '--autoplay=novice'
        // therefore passes over the '--autoplay' flag and stops at the '--autoplay=' row, while
        // '--frames=3' matches nothing and is reported as unknown.
        for (const OptionRow& r : kOptions)
            if (joined(r) ? a.starts_with(r.name) : a == r.name) {
                row = &r;
                break;
            }
        if (!row) {
            error = "unknown option '" + a + "'";
            return false;
        }
        std::string value;
        if (joined(*row)) {
            // The rest of the same argument is the value: '--autoplay=clean' gives 'clean'. It may
            // be empty here, and the row's own check then decides.
            value = a.substr(std::string_view(row->name).size());
        } else if (*row->argument) {
            // The next argument is taken as it stands, whatever it looks like; only an absent or
            // empty one is refused.
            if (i + 1 >= args.size() || args[i + 1].empty()) {
                error = "option " + a + " needs a value";
                return false;
            }
            // Advancing i consumes the value, so the loop does not look it up as an option.
            value = args[++i];
        }
        if (!row->take(value, out, error)) return false;
    }
    return true;
}

// Returns the status instead of exiting, so the caller can pass it on as its own result.
int usageError(const std::string& error) {
    std::cerr << "chargeball: " << error << "\n\n" << usage();
    return 2;
}

}  // namespace chargeball
