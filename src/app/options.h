// The command line: what the player or a test asked the game to do.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/design_frame.h"

namespace chargeball {

struct Screenshot {
    uint64_t frame = 0;
    std::string file;
};

struct Options {
    bool headless = false;
    std::optional<uint64_t> frames;
    std::string scene;  // empty: the title
    std::string inputFile;
    std::string recordFile;
    std::string replayFile;      // --replay: a kept run played in the game scene, saving nothing
    std::string race;            // --race: a shared run (a file or its text), checked, then raced
    std::string share;           // --share STAGE: the stage's kept run written out to share
    std::string frameStatsFile;  // --frame-stats: each frame's timings (app/frame_stats.h)
    int width = eng::kDesignWidth, height = eng::kDesignHeight;
    bool fullscreen = false;
    std::string saveDir;
    std::string importSave;  // --import-save FILE: a save carried from another machine
    std::optional<uint64_t> seed;
    std::string logFile;
    std::string contentDir;
    std::vector<std::string> moreContentDirs;
    bool printPrefs = false;
    bool version = false;
    bool help = false;
    bool verbose = false;
    bool watch = false;     // the open stage follows its file (--watch)
    std::string stageFile;  // a stage of the player's own (--stage FILE)
    std::vector<Screenshot> screenshots;
    // --render-sound SOUND:FILE: a sound of the content folder written as a WAV file.
    std::string renderSound, renderTo;
    std::string mapFrom, mapTo;  // --to-tiled LAYOUT:MAP
    std::string tiledTypes;      // --tiled-types FILE
    // --measure-mix FILE: a raw recording of the game's output (SDL's disk audio driver) measured.
    std::string measureMix;
    double onsetStep = 0.01;      // --onset-step: the jump out of silence counted as a click
    std::string solo;             // --solo music|effects: only that group is heard
    std::string ads = "house";    // the advertising stand-in: house, fail or off
    bool autoplay = false;        // the bot plays the stage (--autoplay)
    bool novice = false;          // ... with a person's errors (--autoplay=novice)
    bool oneSwitchBot = false;    // ... with one switch only (--autoplay=one-switch)
    bool oneSwitch = false;       // one-switch play for this run (--one-switch)
    std::string lang;             // --lang ja|en: this run's language (empty: the saved setting)
    bool skipTitleIntro = false;  // --skip-title-intro: the first title starts finished
};

// One command-line option: a row of the table that both parses the command line and prints
// `--help`, so a new option is one row.
struct OptionRow {
    const char* name;      // "--frames"; a name ending in '=' takes its value joined to it
    const char* argument;  // the value's placeholder in the help ("N", "FILE"); "" for a flag
    std::string help;      // the help text, its lines as they are printed
    // Takes the option (and its value) into `out`; false with a one-line `error` for a bad value.
    bool (*take)(const std::string& value, Options& out, std::string& error);
};
const std::vector<OptionRow>& optionTable();

// False with a one-line `error` for an unknown option, a missing value or a bad one.
bool parseOptions(const std::vector<std::string>& args, Options& out, std::string& error);
// The help: the game in a line, then the table's options, one block each.
std::string usage();
// Tells what was wrong with the command line, and the usage, on stderr; the exit status 2.
int usageError(const std::string& error);

}  // namespace chargeball
