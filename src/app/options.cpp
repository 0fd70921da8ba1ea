#include "app/options.h"

#include <charconv>
#include <cstdlib>

#include "engine/render/design_frame.h"

namespace chargeball {

namespace {

bool parseUnsigned(const std::string& s, uint64_t& out) {
    if (s.empty() || s[0] == '-' || s[0] == '+') return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

bool parseSize(const std::string& s, int& w, int& h) {
    auto x = s.find('x');
    if (x == std::string::npos) return false;
    uint64_t a = 0, b = 0;
    if (!parseUnsigned(s.substr(0, x), a) || !parseUnsigned(s.substr(x + 1), b)) return false;
    if (a < 160 || b < 120 || a > 16384 || b > 16384) return false;
    w = static_cast<int>(a);
    h = static_cast<int>(b);
    return true;
}

}  // namespace

std::string usage() {
    return R"(usage: chargeball [options]

Press anywhere, drag and release to launch the ball; press again in flight to brake.

options:
  --headless            no window and no sound device; frames of exactly 1/60 s, as fast as
                        the machine goes
  --frames N            quit cleanly after N frames
  --scene NAME          start in scene NAME instead of the title; StageN (Stage1 to Stage5)
                        opens the game scene with that stage, as the stage select does
  --input FILE          drive the pointer from a script: 'FRAME down X Y', 'FRAME move X Y',
                        'FRAME up', 'FRAME back' (the Escape key), one a line, '#' comments;
                        frames count from 0, X and Y are the game's pixels with y up from the
                        bottom
  --record FILE         write this session's pointer to FILE in the same format
  --replay FILE         watch a kept run (a best-run-stageN.txt of the save folder, or a
                        demo of content/demos/): its stage plays from the run's own input,
                        marked as a replay, and nothing is saved; a tap offers to leave
  --frame-stats FILE    write each frame's update, physics, draw, present and total time in
                        microseconds to FILE, a line a frame, and at the end their median, 99th
                        percentile and the 10 longest frames
  --size WxH            window size in pixels (default )" +
           std::to_string(eng::kDesignWidth) + "x" + std::to_string(eng::kDesignHeight) + R"()
  --fullscreen          start in borderless fullscreen (F11 or Alt+Enter toggles)
  --save-dir DIR        keep the save file in DIR (default $XDG_DATA_HOME/chargeball,
                        else ~/.local/share/chargeball)
  --import-save FILE    take FILE, a save carried from another machine (the settings panel's
                        export, or a phone's prefs.txt), in place of the save, then play on;
                        a file that is not a save is refused and the save is kept
  --seed N              seed of the random numbers (headless default: a fixed seed)
  --log FILE            also write the log to FILE
  --content DIR         read the game's content from DIR
  --more-content DIR    also read the scenes and templates of DIR (may be repeated), e.g.
                        tests/content, the test layouts: Showcase, Boss, Enemies, Wind, Movers
  --screenshot N:FILE   save a PNG of frame N to FILE (may be repeated; works headless)
  --ads MODE            the advertising stand-in: house (default: a house advertisement with
                        a close control), fail (every load fails) or off (loads never finish)
  --lang LANG           speak ja (日本語) or en (English) for this run, whatever the settings
                        say; the setting itself is not changed
  --skip-title-intro    the first title starts as its intro leaves it (the browser's page
                        asks for this when it has shown that picture while loading)
  --autoplay            the game plays itself: with --scene StageN that stage, pressing,
                        dragging and releasing along the stage's route; from the title (or any
                        other screen) the whole game, stage after stage, to the extra stage
  --autoplay=novice     the same with a person's errors, drawn from --seed: each launch's
                        power off by up to 20 % and its angle by up to 10 degrees, a moment to
                        react, late brakes, no detours for big coins (--autoplay=clean: none)
  --print-prefs         print every saved key as Key=Value, sorted, and exit
  --render-sound S:FILE write the content sound S (e.g. sound/SE_COIN.sfx) to FILE as a WAV,
                        print its length, peak, loudness (integrated and loudest 400 ms,
                        LUFS) and DC offset, and exit
  --measure-mix FILE    measure a raw float stereo recording of the game's output (as SDL's
                        disk audio driver writes it): loudness, peak, DC, samples over the
                        output's knee, clicks out of silence; and exit
  --onset-step X        with --measure-mix: the smallest jump out of silence counted as a click
                        (default 0.01)
  --solo GROUP          hear only the music or only the effects (music|effects), to measure
                        each group's share of the mix
  --verbose             also show developer log lines
  --version             print the version and exit
  --help                print this help and exit
)";
}

bool parseOptions(const std::vector<std::string>& args, Options& out, std::string& error) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& v) {
            if (i + 1 >= args.size() || args[i + 1].empty()) {
                error = "option " + a + " needs a value";
                return false;
            }
            v = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") {
            out.headless = true;
        } else if (a == "--fullscreen") {
            out.fullscreen = true;
        } else if (a == "--print-prefs") {
            out.printPrefs = true;
        } else if (a == "--version") {
            out.version = true;
        } else if (a == "--help" || a == "-h") {
            out.help = true;
        } else if (a == "--autoplay") {
            out.autoplay = true;
        } else if (a.starts_with("--autoplay=")) {
            const std::string mode = a.substr(11);
            if (mode != "novice" && mode != "clean") {
                error = "--autoplay= needs novice or clean, not '" + mode + "'";
                return false;
            }
            out.autoplay = true;
            out.novice = mode == "novice";
        } else if (a == "--verbose") {
            out.verbose = true;
        } else if (a == "--frames") {
            uint64_t n = 0;
            if (!value(v)) return false;
            if (!parseUnsigned(v, n)) {
                error = "--frames needs a whole number of frames, not '" + v + "'";
                return false;
            }
            out.frames = n;
        } else if (a == "--seed") {
            uint64_t n = 0;
            if (!value(v)) return false;
            if (!parseUnsigned(v, n)) {
                error = "--seed needs a whole number, not '" + v + "'";
                return false;
            }
            out.seed = n;
        } else if (a == "--size") {
            if (!value(v)) return false;
            if (!parseSize(v, out.width, out.height)) {
                error = "--size needs WIDTHxHEIGHT (at least 160x120), not '" + v + "'";
                return false;
            }
        } else if (a == "--scene") {
            if (!value(out.scene)) return false;
        } else if (a == "--input") {
            if (!value(out.inputFile)) return false;
        } else if (a == "--record") {
            if (!value(out.recordFile)) return false;
        } else if (a == "--replay") {
            if (!value(out.replayFile)) return false;
        } else if (a == "--frame-stats") {
            if (!value(out.frameStatsFile)) return false;
        } else if (a == "--save-dir") {
            if (!value(out.saveDir)) return false;
        } else if (a == "--import-save") {
            if (!value(out.importSave)) return false;
        } else if (a == "--log") {
            if (!value(out.logFile)) return false;
        } else if (a == "--content") {
            if (!value(out.contentDir)) return false;
        } else if (a == "--more-content") {
            if (!value(v)) return false;
            out.moreContentDirs.push_back(v);
        } else if (a == "--ads") {
            if (!value(v)) return false;
            if (v != "house" && v != "fail" && v != "off") {
                error = "--ads needs house, fail or off, not '" + v + "'";
                return false;
            }
            out.ads = v;
        } else if (a == "--skip-title-intro") {
            out.skipTitleIntro = true;
        } else if (a == "--lang") {
            if (!value(v)) return false;
            if (v != "ja" && v != "en") {
                error = "--lang needs ja or en, not '" + v + "'";
                return false;
            }
            out.lang = v;
        } else if (a == "--render-sound") {
            if (!value(v)) return false;
            auto colon = v.find(':');
            if (colon == std::string::npos || colon == 0 || colon + 1 >= v.size()) {
                error = "--render-sound needs SOUND:FILE, not '" + v + "'";
                return false;
            }
            out.renderSound = v.substr(0, colon);
            out.renderTo = v.substr(colon + 1);
        } else if (a == "--measure-mix") {
            if (!value(out.measureMix)) return false;
        } else if (a == "--onset-step") {
            if (!value(v)) return false;
            char* end = nullptr;
            out.onsetStep = std::strtod(v.c_str(), &end);
            if (end != v.c_str() + v.size() || !(out.onsetStep > 0) || out.onsetStep > 2) {
                error = "--onset-step needs a number above 0 and at most 2, not '" + v + "'";
                return false;
            }
        } else if (a == "--solo") {
            if (!value(v)) return false;
            if (v != "music" && v != "effects") {
                error = "--solo needs music or effects, not '" + v + "'";
                return false;
            }
            out.solo = v;
        } else if (a == "--screenshot") {
            if (!value(v)) return false;
            auto colon = v.find(':');
            Screenshot s;
            if (colon == std::string::npos || !parseUnsigned(v.substr(0, colon), s.frame) ||
                colon + 1 >= v.size()) {
                error = "--screenshot needs FRAME:FILE, not '" + v + "'";
                return false;
            }
            s.file = v.substr(colon + 1);
            out.screenshots.push_back(s);
        } else {
            error = "unknown option '" + a + "'";
            return false;
        }
    }
    return true;
}

}  // namespace chargeball
