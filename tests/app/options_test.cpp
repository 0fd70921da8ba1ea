// The command-line options table: every option parses into the field it sets, a malformed
// command line is refused with a one-line error (and, run for real, the usage and status 2),
// and the help, printed from the table, is what README's "Command line" section shows.
#include "app/options.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <set>

#include "support/test_support.h"

namespace {

using chargeball::Options;
using chargeball::optionTable;
using chargeball::parseOptions;
using chargeball::usage;

// One command line that must parse, with a predicate on the result. The cases serve twice: each is
// parsed alone, then all are joined into one long command line, so a new case must not clash with
// the others.
struct Good {
    // Words as the shell would split them, without the program's name. The option under test must
    // come first, because the coverage check looks at args[0] only.
    std::vector<std::string> args;
    // Judged on an Options that has parsed this case's words and nothing else, so it can also
    // state what must stay off, as `!o.novice` does for a plain --autoplay.
    std::function<bool(const Options&)> holds;
};

// One case at least for each option of the table (checked below), with what it sets.
const std::vector<Good>& goodCases() {
    // Built on the first call and kept for the rest of the run, so the reference handed out stays
    // valid for both loops that walk it.
    static const std::vector<Good> cases = {
        {{"--headless"}, [](const Options& o) { return o.headless; }},
        {{"--frames", "120"}, [](const Options& o) { return o.frames == 120u; }},
        {{"--frames", "0"}, [](const Options& o) { return o.frames == 0u; }},
        {{"--scene", "Stage3"}, [](const Options& o) { return o.scene == "Stage3"; }},
        {{"--input", "play.txt"}, [](const Options& o) { return o.inputFile == "play.txt"; }},
        {{"--record", "rec.txt"}, [](const Options& o) { return o.recordFile == "rec.txt"; }},
        {{"--replay", "run.txt"}, [](const Options& o) { return o.replayFile == "run.txt"; }},
        {{"--race", "r1.AbC"}, [](const Options& o) { return o.race == "r1.AbC"; }},
        {{"--share", "2"}, [](const Options& o) { return o.share == "2"; }},
        {{"--frame-stats", "f.txt"}, [](const Options& o) { return o.frameStatsFile == "f.txt"; }},
        {{"--size", "1024x768"},
         [](const Options& o) { return o.width == 1024 && o.height == 768; }},
        {{"--size", "160x120"}, [](const Options& o) { return o.width == 160 && o.height == 120; }},
        {{"--fullscreen"}, [](const Options& o) { return o.fullscreen; }},
        {{"--save-dir", "/tmp/s"}, [](const Options& o) { return o.saveDir == "/tmp/s"; }},
        {{"--import-save", "p.txt"}, [](const Options& o) { return o.importSave == "p.txt"; }},
        {{"--seed", "42"}, [](const Options& o) { return o.seed == 42u; }},
        {{"--log", "g.log"}, [](const Options& o) { return o.logFile == "g.log"; }},
        {{"--content", "c"}, [](const Options& o) { return o.contentDir == "c"; }},
        {{"--more-content", "a", "--more-content", "b"},
         [](const Options& o) {
             // A repeated --more-content adds to the list in the order given, where a plain field
             // could hold just one value.
             return o.moreContentDirs == std::vector<std::string>{"a", "b"};
         }},
        {{"--screenshot", "4:a.png", "--screenshot", "9:b:c.png"},
         [](const Options& o) {
             // The first colon alone parts frame from file: "9:b:c.png" is frame 9 and the file
             // "b:c.png". Both requests are kept, in the order given.
             return o.screenshots.size() == 2 && o.screenshots[0].frame == 4 &&
                    o.screenshots[0].file == "a.png" && o.screenshots[1].frame == 9 &&
                    o.screenshots[1].file == "b:c.png";
         }},
        {{"--ads", "fail"}, [](const Options& o) { return o.ads == "fail"; }},
        {{"--lang", "en"}, [](const Options& o) { return o.lang == "en"; }},
        {{"--skip-title-intro"}, [](const Options& o) { return o.skipTitleIntro; }},
        {{"--autoplay"}, [](const Options& o) { return o.autoplay && !o.novice; }},
        {{"--autoplay=novice"}, [](const Options& o) { return o.autoplay && o.novice; }},
        {{"--autoplay=clean"}, [](const Options& o) { return o.autoplay && !o.novice; }},
        {{"--autoplay=one-switch"},
         [](const Options& o) { return o.autoplay && !o.novice && o.oneSwitchBot && o.oneSwitch; }},
        {{"--one-switch"}, [](const Options& o) { return o.oneSwitch && !o.autoplay; }},
        {{"--print-prefs"}, [](const Options& o) { return o.printPrefs; }},
        {{"--render-sound", "sound/SE_COIN.sfx:coin.wav"},
         [](const Options& o) {
             // A single SOUND:FILE word fills two fields, so both halves are checked.
             return o.renderSound == "sound/SE_COIN.sfx" && o.renderTo == "coin.wav";
         }},
        {{"--measure-mix", "mix.raw"}, [](const Options& o) { return o.measureMix == "mix.raw"; }},
        {{"--onset-step", "0.25"}, [](const Options& o) { return o.onsetStep == 0.25; }},
        {{"--onset-step", "2"}, [](const Options& o) { return o.onsetStep == 2; }},
        {{"--solo", "music"}, [](const Options& o) { return o.solo == "music"; }},
        {{"--verbose"}, [](const Options& o) { return o.verbose; }},
        {{"--watch"}, [](const Options& o) { return o.watch; }},
        {{"--tiled-types", "t.json"}, [](const Options& o) { return o.tiledTypes == "t.json"; }},
        {{"--stage", "my.tmj"}, [](const Options& o) { return o.stageFile == "my.tmj"; }},
        {{"--to-tiled", "scenes/a.yaml:scenes/a.tmj"},
         [](const Options& o) {
             return o.mapFrom == "scenes/a.yaml" && o.mapTo == "scenes/a.tmj";
         }},
        {{"--version"}, [](const Options& o) { return o.version; }},
        {{"--help"}, [](const Options& o) { return o.help; }},
        {{"-h"}, [](const Options& o) { return o.help; }},
    };
    return cases;
}

// Names the failing case in a test message. Words are parted by one space without quotes, so an
// empty word shows up merely as a doubled space: {"--frames", "", "--headless"} reads "--frames
// --headless".
std::string joinedArgs(const std::vector<std::string>& args) {
    std::string s;
    for (const auto& a : args) s += (s.empty() ? "" : " ") + a;
    return s;
}

TEST(OptionTable, EveryOptionParsesIntoWhatItSets) {
    std::set<std::string> covered;
    for (const Good& c : goodCases()) {
        // A fresh Options for each case, or a field set by an earlier one could make a later
        // predicate hold.
        Options o;
        std::string error;
        ASSERT_TRUE(parseOptions(c.args, o, error)) << joinedArgs(c.args) << ": " << error;
        EXPECT_TRUE(c.holds(o)) << joinedArgs(c.args);
        // The value after `--autoplay=` is part of the same word, so "--autoplay=novice" and its
        // siblings all count for the one name "--autoplay=". A plain "--autoplay" counts for
        // itself.
        covered.insert(c.args[0].starts_with("--autoplay=") ? "--autoplay=" : c.args[0]);
    }
    // Walks the table rather than the cases, so an option added to the table without a case above
    // fails here by name.
    for (const auto& row : optionTable())
        EXPECT_TRUE(covered.count(row.name)) << row.name << " has no case here";
    // All of them together, as one command line.
    std::vector<std::string> all;
    // Some options now appear more than once with different values, such as --frames 120 and
    // --frames 0. That is why only the parse's success is checked below and not the predicates.
    for (const Good& c : goodCases()) all.insert(all.end(), c.args.begin(), c.args.end());
    Options o;
    std::string error;
    EXPECT_TRUE(parseOptions(all, o, error)) << error;
}

TEST(OptionTable, AMalformedCommandLineIsRefusedWithOneLine) {
    // A command line that must be refused and a part of the message it must give. The text is
    // searched for, not compared whole, so a row may hold just the message's beginning.
    struct Bad {
        std::vector<std::string> args;
        std::string error;
    };
    // Not const: the rows for missing values are added from the table below.
    std::vector<Bad> cases = {
        {{"--no-such-flag"}, "unknown option '--no-such-flag'"},
        {{"headless"}, "unknown option 'headless'"},
        {{"--headless=yes"}, "unknown option '--headless=yes'"},
        {{"--frames", "ten"}, "--frames needs a whole number of frames, not 'ten'"},
        {{"--frames", "-3"}, "--frames needs a whole number of frames, not '-3'"},
        {{"--frames", "+3"}, "--frames needs a whole number of frames, not '+3'"},
        {{"--frames", "99999999999999999999"}, "--frames needs a whole number of frames"},
        {{"--seed", "1.5"}, "--seed needs a whole number, not '1.5'"},
        {{"--size", "12"}, "--size needs WIDTHxHEIGHT (at least 160x120), not '12'"},
        {{"--size", "159x120"}, "--size needs WIDTHxHEIGHT"},
        {{"--size", "800x"}, "--size needs WIDTHxHEIGHT"},
        {{"--screenshot", "x:a.png"}, "--screenshot needs FRAME:FILE, not 'x:a.png'"},
        {{"--screenshot", "4:"}, "--screenshot needs FRAME:FILE"},
        {{"--screenshot", "4"}, "--screenshot needs FRAME:FILE"},
        {{"--render-sound", "coin.wav"}, "--render-sound needs SOUND:FILE, not 'coin.wav'"},
        {{"--to-tiled", "a.yaml"}, "--to-tiled needs IN:OUT, not 'a.yaml'"},
        {{"--render-sound", ":coin.wav"}, "--render-sound needs SOUND:FILE"},
        {{"--onset-step", "0"}, "--onset-step needs a number above 0 and at most 2, not '0'"},
        {{"--onset-step", "3"}, "--onset-step needs a number above 0 and at most 2"},
        {{"--onset-step", "0.1x"}, "--onset-step needs a number above 0 and at most 2"},
        {{"--ads", "on"}, "--ads needs house, fail or off, not 'on'"},
        {{"--lang", "fr"}, "--lang needs ja or en, not 'fr'"},
        {{"--solo", "drums"}, "--solo needs music or effects, not 'drums'"},
        {{"--autoplay=fast"}, "--autoplay= needs novice, clean or one-switch, not 'fast'"},
        {{"--autoplay="}, "--autoplay= needs novice, clean or one-switch, not ''"},
    };
    // Every option that takes a value, given none: at the end, or an empty word.
    for (const auto& row : optionTable()) {
        // Skips the options without an argument, and those ending in '=', whose value sits in the
        // same word and can't be missing as a separate one. The fixed row "--autoplay=" covers
        // that empty value.
        if (!*row.argument || std::string_view(row.name).ends_with('=')) continue;
        const std::string needs = std::string("option ") + row.name + " needs a value";
        // Here the option is the last word, so nothing is left to take as its value.
        cases.push_back({{"--headless", row.name}, needs});
        // An empty word counts as no value, even with more words after it.
        cases.push_back({{row.name, "", "--headless"}, needs});
    }
    for (const Bad& c : cases) {
        Options o;
        std::string error;
        EXPECT_FALSE(parseOptions(c.args, o, error)) << joinedArgs(c.args);
        EXPECT_NE(error.find(c.error), std::string::npos) << joinedArgs(c.args) << ": " << error;
        // The parser's message carries no line break, not even at its end. Whoever prints it adds
        // the breaks, as the whole output expected in the next test shows.
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}

// Run for real, each kind of mistake ends the game at once: the line, then the usage, status 2.
TEST(OptionTable, TheGameRefusesAMalformedCommandLineWithTheUsageAndStatus2) {
    NEEDS_PROCESSES_AND_THREADS();
    // One case for each kind of mistake: a missing value, a value that doesn't read, an unknown
    // option. Unlike the rows above, `line` must be the complete message, since the output is
    // compared whole.
    const struct {
        std::vector<std::string> args;
        std::string line;
    } cases[] = {
        {{"--headless", "--frames"}, "option --frames needs a value"},
        {{"--seed", "many"}, "--seed needs a whole number, not 'many'"},
        {{"--headless", "--fast"}, "unknown option '--fast'"},
    };
    for (const auto& c : cases) {
        auto r = testing_support::runGame(c.args);
        EXPECT_EQ(r.status, 2) << joinedArgs(c.args);
        // Equality, not a search: a log line or any other extra output before or after the usage
        // fails the test.
        EXPECT_EQ(r.output, "chargeball: " + c.line + "\n\n" + usage()) << joinedArgs(c.args);
    }
}

TEST(OptionTable, TheHelpListsEveryRowWithItsArgumentAndHelp) {
    const std::string help = usage();
    for (const auto& row : optionTable()) {
        const std::string name(row.name);
        // The start of the option's line: two spaces, the name, its argument, a space. A name
        // ending in '=' is joined to its argument directly. The closing space keeps "--autoplay"
        // from matching the "--autoplay=" line.
        const std::string head =
            "\n  " + name + (name.ends_with('=') || !*row.argument ? "" : " ") + row.argument + " ";
        const size_t at = help.find(head);
        ASSERT_NE(at, std::string::npos) << name;
        std::string firstLine(row.help);
        // Help text may run over several lines; just the first is compared. Without a line break,
        // find gives npos and substr keeps the whole text.
        firstLine = firstLine.substr(0, firstLine.find('\n'));
        // `at` is the line break before the option, so at + 1 starts its line and the help text
        // must begin 24 characters in. Two spaces, a label of at most 21 characters and one space
        // fit in that.
        EXPECT_EQ(help.compare(at + 1 + 24, firstLine.size(), firstLine), 0) << name;
    }
}

TEST(OptionTable, ReadmeShowsTheHelpsOptions) {
    std::ifstream in(std::string(CHARGEBALL_SOURCE_DIR) + "/README.md");
    // Stream-buffer iterators copy every character, spaces and line breaks included, which the
    // exact comparison below needs. If the file can't be opened the string is empty and the search
    // for the heading fails.
    const std::string readme{std::istreambuf_iterator<char>(in), {}};
    const std::string open = "## Command line\n\n```\n";
    const size_t start = readme.find(open);
    ASSERT_NE(start, std::string::npos);
    const size_t from = start + open.size();
    // Takes the text from just after the opening fence up to the next closing one, keeping the
    // last option's line break.
    const std::string shown = readme.substr(from, readme.find("```\n", from) - from);
    const std::string help = usage();
    // The 9 is the length of "options:\n", so the text starts at the first option's line. What the
    // usage says before that is not compared; README has its own first line instead.
    const std::string options = help.substr(help.find("options:\n") + 9);
    // Compared character for character, so a change to an option's help in the table needs the
    // same change in README.
    EXPECT_EQ(shown, "chargeball [options]\n" + options)
        << "README's Command line section is the options part of chargeball --help";
}

}  // namespace
