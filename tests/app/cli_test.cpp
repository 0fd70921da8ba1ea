// The command line, run as a player or a script would: the real executable, real save files.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/base/store.h"
#include "support/test_support.h"

namespace {

using testing_support::runGame;
using testing_support::TempDir;

// Reads the save through a further run of the game, so a test sees the values the game itself
// would load, one "key=value" line each. A failed run is reported here, but the caller goes on
// with whatever was printed.
std::string prefs(const TempDir& save) {
    auto r = runGame({"--print-prefs", "--save-dir", save.path()});
    EXPECT_EQ(r.status, 0) << r.output;
    return r.output;
}

TEST(CommandLine, FirstRunWritesExactlyTheFreshSet) {
    NEEDS_PROCESSES_AND_THREADS();
    TempDir save;
    auto r = runGame({"--headless", "--frames", "120", "--save-dir", save.path()});
    ASSERT_EQ(r.status, 0) << r.output;
    std::string p = prefs(save);
    // One line for each key of a fresh save. A key added to or dropped from that set changes this
    // count, and the 28 in the next test with it.
    EXPECT_EQ(std::count(p.begin(), p.end(), '\n'), 27);
    EXPECT_NE(p.find("Time_Stage1=5999\n"), std::string::npos);
    EXPECT_NE(p.find("ExistData=1\n"), std::string::npos);
    EXPECT_NE(p.find("BgmVolume=5\n"), std::string::npos);
    EXPECT_EQ(p.find("ThankYouViewed"), std::string::npos);
    // Compares positions in the output: the smaller offset is the earlier line.
    EXPECT_LT(p.find("BgmVolume"), p.find("ClearStage")) << "sorted by key";

    // A second run changes nothing.
    std::string before = save.read("prefs.txt");
    // The whole file is compared, checksum line included, so even a rewritten value of the same
    // length would show.
    ASSERT_EQ(runGame({"--headless", "--frames", "60", "--save-dir", save.path()}).status, 0);
    EXPECT_EQ(save.read("prefs.txt"), before);
}

// A save without ExistData has its records set back to the fresh values, yet the ThankYouViewed
// flag outlives that. The test needs a file that is valid in every other way, so it edits a real
// one and signs it again.
TEST(CommandLine, AStoreWithoutExistDataIsRewrittenAndKeepsThankYouViewed) {
    NEEDS_PROCESSES_AND_THREADS();
    TempDir save;
    ASSERT_EQ(runGame({"--headless", "--frames", "2", "--save-dir", save.path()}).status, 0);
    // Rebuild the file by hand: no ExistData, a changed record, and a ThankYouViewed flag.
    std::string text = save.read("prefs.txt");
    std::string body;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        // The old checksum goes too, since it no longer fits the edited lines; a new one is added
        // below.
        if (line.rfind("ExistData=", 0) == 0 || line.rfind("checksum=", 0) == 0) continue;
        // 42 differs from the fresh 5999, so the check after the second run can tell a rewritten
        // record from one left alone.
        if (line.rfind("Time_Stage1=", 0) == 0) line = "Time_Stage1=42";
        // The flag goes in where key order puts it: after SeVolume and before the Time_ keys.
        if (line == "SeVolume=5") line = "SeVolume=5\nThankYouViewed=1";
        body += line + "\n";
    }
    // The store's checksum is CRC-32 of everything before its line.
    uint32_t crc = 0xFFFFFFFFu;
    // The bytes are taken as unsigned char, because a negative char would spread its sign bits
    // over the whole crc.
    for (unsigned char ch : body) {
        crc ^= ch;
        // The subtraction gives all ones when the low bit is set and zero otherwise, so the
        // polynomial is applied only for a set bit, without a branch.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    char sum[32];
    // CRC-32 ends with all bits inverted, hence the ~. The value is padded to eight hex digits, so
    // 0x1a2b is written as 00001a2b.
    std::snprintf(sum, sizeof sum, "checksum=%08x\n", ~crc);
    save.write("prefs.txt", body + sum);
    // Shows that the file was accepted as it stands. If its checksum were refused, the 5999
    // expected below could come from a fresh start and would prove nothing about ExistData.
    ASSERT_NE(prefs(save).find("Time_Stage1=42"), std::string::npos) << "hand-made file reads";

    ASSERT_EQ(runGame({"--headless", "--frames", "2", "--save-dir", save.path()}).status, 0);
    std::string p = prefs(save);
    EXPECT_NE(p.find("Time_Stage1=5999\n"), std::string::npos);
    EXPECT_NE(p.find("ExistData=1\n"), std::string::npos);
    EXPECT_NE(p.find("ThankYouViewed=1\n"), std::string::npos);
    // The 27 keys of a fresh save and the ThankYouViewed that was kept.
    EXPECT_EQ(std::count(p.begin(), p.end(), '\n'), 28);
}

TEST(CommandLine, ASaveFileOfRandomBytesIsKeptAsideAndTheGameStartsFresh) {
    NEEDS_PROCESSES_AND_THREADS();
    TempDir save;
    std::string junk;
    // 7919 is odd, so the values run through all 256 bytes before repeating, and 512 bytes hold
    // each one twice, zero bytes and line ends among them. The sequence starts 13, 252 and is the
    // same on every run.
    for (int i = 0; i < 512; ++i) junk += static_cast<char>((i * 7919 + 13) % 256);
    save.write("prefs.txt", junk);
    auto r = runGame({"--headless", "--frames", "30", "--save-dir", save.path()});
    EXPECT_EQ(r.status, 0) << r.output;
    std::string file = save.file("prefs.txt");
    // The player must be told which file could not be read, so the output has to hold its full
    // path.
    EXPECT_NE(r.output.find(file), std::string::npos) << r.output;
    // The unreadable save is moved under a new name byte for byte, not thrown away.
    EXPECT_EQ(save.read("prefs.txt.corrupt-1"), junk);
    EXPECT_NE(prefs(save).find("ExistData=1"), std::string::npos);
}

// A command line to refuse and a piece of the message it must print; the rest of the output is
// free to change.
struct BadArgs {
    std::vector<std::string> args;
    const char* message;
};

// A save carried from another machine (a phone's prefs.txt) is taken at start and played on;
// a file that is not one is refused, the run ends with status 1 and the save here is kept.
TEST(CommandLine, ImportSaveTakesACarriedSaveAndRefusesAnythingElse) {
    NEEDS_PROCESSES_AND_THREADS();
    TempDir phone, files;
    {
        // The save is written by the engine's own store, so its checksum is right. The block
        // closes the store before the file is read.
        eng::Store store;
        store.open(phone.path());
        store.setInt("ExistData", 1);
        store.setInt("ClearStage", 3);
        store.setInt("BgmVolume", 1);
        store.flush();
    }
    const std::string carried = phone.read("prefs.txt");
    files.write("carried.txt", carried);
    std::string edited = carried;
    // "ClearStage=3" is 12 characters long and so is its replacement. Only the value changes while
    // the checksum line stays, which makes the file fail on its checksum and not on its form.
    edited.replace(edited.find("ClearStage=3"), 12, "ClearStage=5");
    files.write("edited.txt", edited);
    // Writing a file inside it is what makes the folder; the case below then names the folder
    // itself as the save to import.
    files.write("folder/x", "");
    const struct {
        const char* file;
        int status;
        const char* said;
    } cases[] = {
        {"carried.txt", 0, "taken in place of"},
        {"edited.txt", 1, "bad checksum"},
        {"missing.txt", 1, "there is no file"},
        {"folder", 1, "a folder, not a file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        TempDir desktop;
        // This machine needs a save of its own first, so that there is something to replace or to
        // keep.
        ASSERT_EQ(runGame({"--headless", "--frames", "2", "--save-dir", desktop.path()}).status, 0);
        const std::string own = desktop.read("prefs.txt");
        auto r = runGame({"--headless", "--frames", "2", "--save-dir", desktop.path(),
                          "--import-save", files.file(c.file)});
        EXPECT_EQ(r.status, c.status) << r.output;
        EXPECT_NE(r.output.find(c.said), std::string::npos) << r.output;
        if (c.status == 0) {
            // Printed by a later run, so the imported value was stored and not merely used during
            // the importing run. A fresh save is thereby told apart from the carried one, whose
            // ClearStage is 3.
            EXPECT_NE(prefs(desktop).find("ClearStage=3\n"), std::string::npos) << "played on it";
        } else {
            EXPECT_EQ(desktop.read("prefs.txt"), own) << "the save here is kept";
        }
    }
}

TEST(CommandLine, UnknownOptionsAndBadValuesPrintTheUsageAndExit2) {
    NEEDS_PROCESSES_AND_THREADS();
    // Scene names are matched by case: "stage1" is refused although Stage1 exists. It stands here
    // twice because each case looks for one piece of text, and the list of scenes is checked in
    // two places.
    const BadArgs cases[] = {
        {{"--no-such-flag"}, "unknown option '--no-such-flag'"},
        {{"--frames", "ten"}, "--frames needs a whole number"},
        {{"--frames"}, "needs a value"},
        {{"--size", "12"}, "--size needs WIDTHxHEIGHT"},
        {{"--autoplay=fast"}, "--autoplay= needs novice, clean or one-switch, not 'fast'"},
        {{"--lang", "fr"}, "--lang needs ja or en, not 'fr'"},
        {{"--headless", "--scene", "Nowhere"}, "unknown scene 'Nowhere'; the scenes are "},
        // The names known are listed, the stages and the stage select among them.
        {{"--headless", "--scene", "stage1"}, "StartScene, ThankYouScene, TitleScene"},
        {{"--headless", "--scene", "stage1"}, "Stage1, Stage2, Stage3, Stage4, Stage5"},
        {{"--headless", "--input", "/nonexistent/script.txt"}, "script.txt"},
        {{"--headless", "--frame-stats", "/nonexistent/stats.txt"},
         "/nonexistent/stats.txt: cannot write the frame timings"},
    };
    for (const auto& c : cases) {
        auto r = runGame(c.args);
        // Status 2 stands for a command line that cannot be used; a run that starts and then fails
        // to write a file ends with 1 instead, as a later test checks.
        EXPECT_EQ(r.status, 2) << c.args[0];
        EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
        EXPECT_NE(r.output.find("usage: chargeball"), std::string::npos) << c.args[0];
    }
}

// A press or move outside the frame the game draws (a typo, or 3e9, which no pixel position can
// be) is refused with the script's line; the frame's edges are inside it.
TEST(CommandLine, AnInputScriptPositionOutsideTheFrameIsRefusedWithItsLine) {
    NEEDS_PROCESSES_AND_THREADS();
    TempDir dir;
    const struct {
        const char* event;
        std::vector<std::string> size;
        const char* said;  // empty: taken
    } cases[] = {
        {"3 down 3e9 200", {}, "in.txt:2: X 3e+09 is outside the frame (0 to 1280)"},
        {"3 down 100 -0.5", {}, "in.txt:2: Y -0.5 is outside the frame (0 to 720)"},
        {"3 move 100 721", {}, "in.txt:2: Y 721 is outside the frame (0 to 720)"},
        {"3 down 700 100",
         {"--size", "640x360"},
         "in.txt:2: X 700 is outside the frame (0 to 640)"},
        {"3 down 1280 720", {}, ""},
        {"3 down 0 0", {}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.event);
        dir.write("in.txt", std::string("# one press\n") + c.event + "\n4 up\n");
        std::vector<std::string> args = {
            "--headless", "--frames", "6", "--save-dir", dir.path(), "--input", dir.file("in.txt")};
        // The limits follow the size asked for: X 700 fits the default width of 1280 but not the
        // 640 given here.
        args.insert(args.end(), c.size.begin(), c.size.end());
        auto r = runGame(args);
        // An empty said marks a position that must be taken, so the run has to end with status 0.
        if (*c.said) {
            EXPECT_EQ(r.status, 2) << r.output;
            EXPECT_NE(r.output.find(c.said), std::string::npos) << r.output;
        } else {
            EXPECT_EQ(r.status, 0) << r.output;
        }
    }
}

// The Back action from a script: on the title it quits at once, cleanly (status 0, the saves
// flushed), long before the frames asked for; on the stage select it goes to the title first.
TEST(CommandLine, TheBackActionQuitsFromTheTitleWithTheSavesFlushed) {
    NEEDS_PROCESSES_AND_THREADS();
    const struct {
        const char* scene;
        const char* script;
    } cases[] = {{"TitleScene", "30 back\n"}, {"StartScene", "150 back\n300 back\n"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scene);
        TempDir save;
        save.write("back.txt", c.script);
        // The save gets a subfolder of its own, apart from the script and the timings, so a
        // prefs.txt found there was written by this run.
        auto r = runGame({"--headless", "--frames", "100000", "--scene", c.scene, "--input",
                          save.file("back.txt"), "--save-dir", save.path() + "/save",
                          "--frame-stats", save.file("frames.txt")});
        EXPECT_EQ(r.status, 0) << r.output;
        EXPECT_TRUE(std::filesystem::exists(save.path() + "/save/prefs.txt")) << "flushed";
        // One timing line a frame, then the summary: the run ended soon after the last back.
        std::string stats = save.read("frames.txt");
        // The last back comes at frame 300, so 400 lines leave about 100 frames for quitting. A
        // run that ignored the action would write 100000.
        EXPECT_LT(std::count(stats.begin(), stats.end(), '\n'), 400) << r.output;
    }
}

TEST(CommandLine, HelpAndVersion) {
    NEEDS_PROCESSES_AND_THREADS();
    auto h = runGame({"--help"});
    EXPECT_EQ(h.status, 0);
    for (const char* opt : {"--headless", "--frames", "--scene", "--input", "--record",
                            "--frame-stats", "--size", "--save-dir", "--seed", "--log", "--content",
                            "--more-content", "--print-prefs", "--version"})
        EXPECT_NE(h.output.find(opt), std::string::npos) << opt;
    auto v = runGame({"--version"});
    EXPECT_EQ(v.status, 0);
    // rfind with position 0 can match only at the start, so the output must begin with the
    // program's name.
    EXPECT_EQ(v.output.rfind("chargeball ", 0), 0u);
}

TEST(CommandLine, AContentFileWithAMisspeltFieldIsRefusedWithFileAndLine) {
    NEEDS_PROCESSES_AND_THREADS();
    TempDir dir, save;
    dir.write("content/catalog.yaml", "scenes:\n  TitleScene: scenes/title.yaml\n");
    dir.write("content/scenes/title.yaml",
              "objects:\n  - name: FadePanel\n    components:\n      - FadePanel:\n"
              "          fadeTme: 1\n");
    auto r = runGame({"--headless", "--frames", "5", "--content", dir.path() + "/content",
                      "--save-dir", save.path()});
    // Which failing status it is does not matter here, only that the run does not pass over the
    // unknown field.
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.output.find("title.yaml:5: unknown field 'fadeTme' on FadePanel"),
              std::string::npos)
        << r.output;
}

TEST(CommandLine, TheLogGoesToAFileToo) {
    NEEDS_PROCESSES_AND_THREADS();
    TempDir save;
    // An unreadable save makes the game report the file by name, which gives the log a line that
    // is known in advance.
    save.write("prefs.txt", "garbage");
    std::string log = save.file("game.log");
    ASSERT_EQ(
        runGame({"--headless", "--frames", "1", "--save-dir", save.path(), "--log", log}).status,
        0);
    EXPECT_NE(save.read("game.log").find("prefs.txt"), std::string::npos);
}

TEST(CommandLine, ARecordedSessionReplaysTheSameEvents) {
    NEEDS_PROCESSES_AND_THREADS();
    TempDir dir;
    dir.write("in.txt", "# a drag\n3 down 100 200\n4 move 150 250\n9 up\n");
    // Twelve frames are enough for the last event, at frame 9, to be played and recorded.
    ASSERT_EQ(runGame({"--headless", "--frames", "12", "--save-dir", dir.path(), "--input",
                       dir.file("in.txt"), "--record", dir.file("out.txt")})
                  .status,
              0);
    std::string rec = dir.read("out.txt");
    // Events are recorded in the form a script uses, so each line of the input is looked for
    // unchanged. The script's comment is no event and is not expected.
    EXPECT_NE(rec.find("3 down 100 200"), std::string::npos) << rec;
    EXPECT_NE(rec.find("4 move 150 250"), std::string::npos) << rec;
    EXPECT_NE(rec.find("9 up"), std::string::npos) << rec;
}

TEST(CommandLine, AFileThatCannotBeWrittenIsNamedAndTheRunStillEndsButWithStatus1) {
    NEEDS_PROCESSES_AND_THREADS();
    struct Case {
        const char* what;
        std::vector<std::string> args;  // the failing write; DIR is the test's folder
        std::string named;              // what the message must name
    };
    TempDir dir;
    dir.write("in.txt", "3 down 100 200\n4 move 150 250\n9 up\n");
    // On Linux /dev/full can be opened like a file, but each write to it fails with "No space left
    // on device". It stands for a full disk without filling one, and shows that errors are noticed
    // when writing and not only when opening.
    const Case cases[] = {
        {"a recording onto a full disk",
         {"--input", dir.file("in.txt"), "--record", "/dev/full"},
         "/dev/full"},
        {"frame timings onto a full disk",
         {"--frame-stats", "/dev/full"},
         "/dev/full: the frame timings were not all written (No space left on device)"},
        {"a screenshot into a missing folder",
         {"--screenshot", "4:" + dir.file("missing/shot.png")},
         dir.file("missing/shot.png")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All cases share the folder, so the picture left by the case before would otherwise pass
        // the check at the end.
        std::filesystem::remove(dir.file("last.png"));
        // Frame 11 is the last of the 12, counted from 0, so this screenshot exists only if the
        // run went on after the failed write. The third case gives --screenshot a second time, and
        // its failure at frame 4 must not stop this one.
        std::vector<std::string> args = {"--headless",
                                         "--frames",
                                         "12",
                                         "--save-dir",
                                         dir.path(),
                                         "--screenshot",
                                         "11:" + dir.file("last.png")};
        args.insert(args.end(), c.args.begin(), c.args.end());
        auto r = runGame(args);
        EXPECT_EQ(r.status, 1) << r.output;
        EXPECT_NE(r.output.find(c.named), std::string::npos) << r.output;
        EXPECT_TRUE(std::filesystem::exists(dir.file("last.png")))
            << "the run goes on to its last frame";
    }
}

}  // namespace

namespace {

TEST(CommandLine, AHeadlessScreenshotShowsTheScene) {
    NEEDS_PROCESSES_AND_THREADS();
    TempDir dir;
    std::string shot = dir.file("shot.png");
    // The scene comes from the tests' own content folder, added to the game's, so changes to the
    // real stages do not alter this picture.
    auto r = runGame({"--headless", "--more-content", testing_support::testContentFolder(),
                      "--scene", "Showcase", "--frames", "10", "--screenshot", "5:" + shot,
                      "--save-dir", dir.path()});
    ASSERT_EQ(r.status, 0) << r.output;
    std::string png = dir.read("shot.png");
    ASSERT_GT(png.size(), 8u);
    // A PNG file starts with an 8-byte signature whose first byte is not a letter; the name
    // follows in bytes 1 to 3.
    EXPECT_EQ(png.substr(1, 3), "PNG");
    // A drawn scene (sky, sprites, text) compresses far worse than a flat colour.
    EXPECT_GT(png.size(), 20000u);
}

}  // namespace

namespace {

TEST(CommandLine, ASoundRendersToAWavFileWithItsLengthAndPeak) {
    NEEDS_PROCESSES_AND_THREADS();
    TempDir dir;
    auto r = runGame({"--render-sound", "sound/SE_COIN.sfx:" + dir.file("coin.wav")});
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("sound/SE_COIN.sfx: 0.380 s, peak"), std::string::npos) << r.output;
    std::string wav = dir.read("coin.wav");
    ASSERT_GT(wav.size(), 44u);
    EXPECT_EQ(wav.substr(0, 4), "RIFF");
    // Bytes 4 to 7 hold the file's size and are skipped; the format name and the first chunk's
    // name follow directly.
    EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
    // A 44-byte header, then 0.38 s at 48000 samples a second, 2 bytes each, in one channel: 18240
    // samples make 36480 bytes, 36524 in all.
    EXPECT_EQ(wav.size(), 44u + static_cast<size_t>(0.38 * 48000) * 2 * 1);
    EXPECT_EQ(runGame({"--render-sound", "../../etc/passwd:" + dir.file("x.wav")}).status, 2)
        << "only sounds inside the content folder";
}

}  // namespace
