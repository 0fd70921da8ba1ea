// Every reader of the game, given what is not a file (a device, a pipe, a folder, a link loop)
// or a file over its kind's cap, from the command line or inside a content folder: each says so
// in one line naming the path, ends as it should, and never waits.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <sstream>

#include "engine/base/file_read.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;
using eng::FileKind;
using testing_support::runGame;
using testing_support::TempDir;

enum class Special { Zero, Fifo, Folder, Loop, OverCap };
const Special kSpecials[] = {Special::Zero, Special::Fifo, Special::Folder, Special::Loop,
                             Special::OverCap};

const char* nameOf(Special s) {
    switch (s) {
        case Special::Zero:
            return "/dev/zero";
        case Special::Fifo:
            return "a FIFO";
        case Special::Folder:
            return "a folder";
        case Special::Loop:
            return "a link loop";
        case Special::OverCap:
            return "over the cap";
    }
    return "?";
}

const char* saidFor(Special s) {
    switch (s) {
        case Special::Zero:
            return "a device, not a file";
        case Special::Fifo:
            return "a pipe (FIFO), not a file";
        case Special::Folder:
            return "a folder";
        case Special::Loop:
            return "a loop of symbolic links";
        case Special::OverCap:
            return "bytes, more than the";
    }
    return "?";
}

// Puts the special thing at `path` (its folders made); /dev/zero by a link to it.
void place(Special s, const std::string& path, FileKind kind) {
    fs::create_directories(fs::path(path).parent_path());
    fs::remove_all(path);
    switch (s) {
        case Special::Zero:
            fs::create_symlink("/dev/zero", path);
            break;
        case Special::Fifo:
            ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
            break;
        case Special::Folder:
            fs::create_directories(path);
            break;
        case Special::Loop:
            fs::create_symlink(fs::path(path).filename(), path);
            break;
        case Special::OverCap: {
            std::FILE* f = std::fopen(path.c_str(), "w");
            ASSERT_NE(f, nullptr);
            std::fclose(f);
            ASSERT_EQ(truncate(path.c_str(), static_cast<off_t>(eng::sizeCap(kind) + 1)), 0);
            break;
        }
    }
}

// A content folder of links to the game's own content (a content folder named on the command
// line may hold links), with its own text/ folder of links to the tables.
std::string linkedContent(const TempDir& dir) {
    const std::string folder = dir.file("content");
    fs::create_directories(folder + "/text");
    for (const auto& e : fs::directory_iterator(testing_support::sourceContentFolder())) {
        if (e.path().filename() == "text") continue;
        fs::create_symlink(e.path(), folder + "/" + e.path().filename().string());
    }
    for (const char* table : {"ja.yaml", "en.yaml"})
        fs::create_symlink(testing_support::sourceContentFolder() + "/text/" + table,
                           folder + "/text/" + table);
    return folder;
}

struct Reader {
    const char* name;
    FileKind kind;
    // Where the special thing goes, from the scratch folder; the arguments that make the game
    // read it (SPECIAL: its path, MORE: a content folder to add, CONTENT: a linked content
    // folder).
    std::string relative;
    std::vector<std::string> args;
    int status;  // how the game ends
};

const Reader kReaders[] = {
    {"replay", FileKind::Run, "run.txt", {"--replay", "SPECIAL"}, 1},
    {"input", FileKind::InputScript, "input.txt", {"--input", "SPECIAL", "--frames", "2"}, 1},
    {"import", FileKind::Import, "save.txt", {"--import-save", "SPECIAL", "--frames", "2"}, 1},
    {"scene",
     FileKind::Content,
     "more/scenes/special.yaml",
     {"--more-content", "MORE", "--scene", "Special", "--frames", "2"},
     1},
    {"text table",
     FileKind::TextTable,
     "content/text/en.yaml",
     {"--content", "CONTENT", "--frames", "2"},
     1},
    {"mixers",
     FileKind::Mixers,
     "content/mixers.yaml",
     {"--content", "CONTENT", "--frames", "2"},
     1},
    // The title's demo: the next demo plays in its place, the title goes on.
    {"demo",
     FileKind::Demo,
     "more/demos/stage1.txt",
     {"--more-content", "MORE", "--frames", "1700", "--skip-title-intro"},
     0},
    {"sound",
     FileKind::Sound,
     "more/sound/SE_JUMP.sfx",
     {"--more-content", "MORE", "--render-sound", "sound/SE_JUMP.sfx:OUT"},
     2},
};

class SpecialFiles : public testing::TestWithParam<Reader> {};

TEST_P(SpecialFiles, AreRefusedInOneLineNamingThePath) {
    NEEDS_PROCESSES_AND_THREADS();
    const Reader& reader = GetParam();
    for (Special s : kSpecials) {
        SCOPED_TRACE(nameOf(s));
        TempDir dir, save;
        dir.write("more/catalog.yaml", "scenes:\n  Special: scenes/special.yaml\n");
        const std::string content = linkedContent(dir);
        std::string path = dir.file(reader.relative);
        // Named on the command line, /dev/zero is given as itself.
        if (s == Special::Zero && reader.args[1] == "SPECIAL")
            path = "/dev/zero";
        else
            place(s, path, reader.kind);
        std::vector<std::string> args = {"--headless", "--save-dir", save.path()};
        for (const std::string& a : reader.args)
            args.push_back(a == "SPECIAL"        ? path
                           : a == "MORE"         ? dir.file("more")
                           : a == "CONTENT"      ? content
                           : a.ends_with(":OUT") ? a.substr(0, a.size() - 3) + dir.file("out.wav")
                                                 : a);
        auto r = runGame(args, /*killAfter=*/30);
        std::cout << "[ reader ] " << reader.name << ", " << nameOf(s) << ": status " << r.status
                  << ", " << static_cast<int>(r.seconds * 1000) << " ms\n";
        EXPECT_EQ(r.status, reader.status) << r.output;
        // One line names the path and says what is there.
        bool said = false;
        std::istringstream lines(r.output);
        for (std::string line; std::getline(lines, line);)
            said = said || (line.find(path + ": ") != std::string::npos &&
                            line.find(saidFor(s)) != std::string::npos);
        EXPECT_TRUE(said) << r.output;
    }
}

INSTANTIATE_TEST_SUITE_P(Readers, SpecialFiles, testing::ValuesIn(kReaders),
                         [](const testing::TestParamInfo<Reader>& info) {
                             std::string name = info.param.name;
                             for (char& c : name)
                                 if (c == ' ') c = '_';
                             return name;
                         });

}  // namespace

namespace {

// A content folder with one language's table missing says so and shows the default language's
// words in its place; the game goes on.
TEST(LanguageTables, AMissingTableIsLoggedAndTheDefaultLanguageShows) {
    NEEDS_PROCESSES_AND_THREADS();
    TempDir dir, save;
    const std::string content = linkedContent(dir);
    fs::remove(content + "/text/en.yaml");
    auto r = runGame({"--headless", "--frames", "2", "--save-dir", save.path(), "--content",
                      content, "--lang", "en"},
                     /*killAfter=*/30);
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find(content + "/text/en.yaml: missing; the texts in 'en' show in 'ja', "
                                      "the default language"),
              std::string::npos)
        << r.output;
}

}  // namespace
