// The stages as the game plays them come from their level-editor maps: each recorded clear,
// replayed on the map and on the YAML layout the map was made from, saves the same records.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;

// A content folder of links to the game's own, but whose catalogue names the YAML layouts.
void yamlContent(const testing_support::TempDir& dir) {
    const fs::path source = testing_support::sourceContentFolder();
    for (const auto& e : fs::directory_iterator(source))
        if (e.path().filename() != "catalog.d")
            fs::create_symlink(e.path(), dir.path() + "/" + e.path().filename().string());
    for (const auto& e : fs::directory_iterator(source / "catalog.d")) {
        std::ifstream in(e.path());
        std::stringstream text;
        text << in.rdbuf();
        dir.write(
            "catalog.d/" + e.path().filename().string(),
            std::regex_replace(text.str(), std::regex(R"((scenes/Stage\d)\.tmj)"), "$1.yaml"));
    }
}

std::string recordsAfter(int stage, const std::vector<std::string>& contentArgs) {
    testing_support::TempDir save;
    const std::string input = std::string(CHARGEBALL_SOURCE_DIR) + "/tests/replays/stage" +
                              std::to_string(stage) + "-clear.txt";
    std::vector<std::string> args = {"--headless", "--scene",    "Stage" + std::to_string(stage),
                                     "--input",    input,        "--frames",
                                     "7000",       "--save-dir", save.path()};
    args.insert(args.end(), contentArgs.begin(), contentArgs.end());
    auto run = testing_support::runGame(args);
    EXPECT_EQ(run.status, 0) << run.output;
    std::vector<std::string> print = {"--print-prefs", "--save-dir", save.path()};
    return testing_support::runGame(print).output;
}

TEST(MapReplays, EachRecordedClearSavesTheSameRecordsOnTheMapAsOnItsLayout) {
    NEEDS_PROCESSES_AND_THREADS();
    testing_support::TempDir yaml;
    yamlContent(yaml);
    for (int stage = 1; stage <= 5; ++stage) {
        SCOPED_TRACE("Stage" + std::to_string(stage));
        const std::string fromMap = recordsAfter(stage, {});
        EXPECT_EQ(testing_support::savedValue(fromMap, "ClearStage"), stage) << fromMap;
        EXPECT_EQ(recordsAfter(stage, {"--content", yaml.path()}), fromMap);
    }
}

// A player's own map, anywhere on disk (here a copy of the first stage's): the bot follows its
// BotRoute polyline to the goal, which proves the map clearable.
TEST(MapReplays, TheBotClearsAMapNamedByItsFile) {
    NEEDS_PROCESSES_AND_THREADS();
    testing_support::TempDir dir, save;
    fs::copy_file(testing_support::sourceContentFolder() + "/scenes/Stage1.tmj",
                  dir.file("MyStage.tmj"));
    auto run =
        testing_support::runGame({"--headless", "--autoplay", "--stage", dir.file("MyStage.tmj"),
                                  "--frames", "6000", "--save-dir", save.path()});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output.find("[error]"), std::string::npos) << run.output;
    auto prefs = testing_support::runGame({"--print-prefs", "--save-dir", save.path()});
    EXPECT_EQ(testing_support::savedValue(prefs.output, "ClearStage"), 1) << prefs.output;
}

}  // namespace
