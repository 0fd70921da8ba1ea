// The store keeps records across restarts, survives failed saves with the old file intact, and
// keeps any file it cannot trust aside instead of half-loading it.
#include "engine/base/store.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>

#include "engine/base/log.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;

// Takes the whole file as bytes, so later comparisons are exact, down to the last line break.
std::string readBytes(const fs::path& path) {
    return testing_support::fileBytes(path.string());
}

// Binary mode and truncation leave exactly these bytes in the file, whatever it held before. The
// stream closes when the function returns, so a store opened on the next line reads the finished
// content.
void writeBytes(const fs::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

class StoreTest : public testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp fills in the six X characters in place, so the pattern must be a writable
        // string. After the call it holds the name of the new folder.
        std::string pattern = testing::TempDir() + "store_test_XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        // Only the path is built here. No file is made, so a test begins without a save unless it
        // writes one.
        file_ = folder_ / "prefs.txt";
    }
    void TearDown() override {
        std::error_code ec;
        // This form reports trouble through the error code instead of throwing, so a cleanup that
        // goes wrong does not fail the test.
        fs::remove_all(folder_, ec);
    }

    fs::path folder_;
    fs::path file_;
};

TEST_F(StoreTest, KeepsValuesAcrossRestarts) {
    {
        // This store is gone before the second one opens, so what the second one knows can only
        // come from the file.
        eng::Store store;
        ASSERT_TRUE(store.open(folder_.string()));
        EXPECT_EQ(store.filePath(), file_.string());
        EXPECT_TRUE(store.entries().empty());
        store.setInt("BestScore", 1234);
        store.setInt("Lowest", INT32_MIN);
        store.setInt("Highest", INT32_MAX);
        store.setInt("Gone", 5);
        store.deleteKey("Gone");
        EXPECT_TRUE(store.dirty());
        EXPECT_TRUE(store.flush());
        EXPECT_FALSE(store.dirty());
    }
    eng::Store again;
    // Capturing starts before the open, because a sound file must load without a single log line.
    eng::log::Capture capture;
    ASSERT_TRUE(again.open(folder_.string()));
    EXPECT_TRUE(capture.lines().empty());
    using Entries = std::vector<std::pair<std::string, int32_t>>;
    // Entries come back sorted by key, not in the order they were set, and a key deleted before
    // the flush leaves no trace in the file.
    EXPECT_EQ(again.entries(),
              (Entries{{"BestScore", 1234}, {"Highest", INT32_MAX}, {"Lowest", INT32_MIN}}));
    EXPECT_TRUE(again.hasKey("BestScore"));
    EXPECT_FALSE(again.hasKey("Gone"));
    // A missing key reads as 0, the same as a stored 0, so hasKey is what tells the two apart.
    EXPECT_EQ(again.getInt("Missing"), 0);
    EXPECT_FALSE(again.dirty());
}

TEST_F(StoreTest, FlushWithNothingChangedWritesNothing) {
    eng::Store store;
    ASSERT_TRUE(store.open(folder_.string()));
    store.setInt("Volume", 3);
    ASSERT_TRUE(store.flush());
    // With the file gone, any write by the next flush would show, because the file would be back.
    fs::remove(file_);
    store.setInt("Volume", 3);  // same value: not a change
    EXPECT_FALSE(store.dirty());
    EXPECT_TRUE(store.flush());
    EXPECT_FALSE(fs::exists(file_));
}

TEST_F(StoreTest, FileIsSortedTextWithChecksum) {
    // The checksum is CRC-32 of every byte before its line, computed outside the game.
    const std::string expected = "chargeball-store 1\nZed=7\na=-1\nb=2\nchecksum=6fdcb323\n";
    eng::Store store;
    ASSERT_TRUE(store.open(folder_.string()));
    // The keys go in as b, a, Zed and must come out as Zed, a, b: the order is by byte value,
    // where capitals come before small letters.
    store.setInt("b", 2);
    store.setInt("a", -1);
    store.setInt("Zed", 7);
    ASSERT_TRUE(store.flush());
    EXPECT_EQ(readBytes(file_), expected);
    EXPECT_FALSE(fs::exists(folder_ / "prefs.txt.tmp"));

    // The key best was never set on this store, so reading 1 proves that the hand-made file was
    // accepted and loaded.
    writeBytes(file_, "chargeball-store 1\nbest=1\nchecksum=c7043355\n");
    ASSERT_TRUE(store.open(folder_.string()));
    EXPECT_EQ(store.getInt("best"), 1);
}

TEST_F(StoreTest, InvalidKeysAreLoggedAndIgnored) {
    eng::Store store;
    ASSERT_TRUE(store.open(folder_.string()));
    // The save holds one key=value pair per line, so an equals sign or a line break inside a key
    // would change how the file reads back. The empty key, blanks and bytes outside ASCII are
    // refused as well.
    for (std::string_view key : {"", "two words", "a=b", "tab\t", "new\nline", "caf\xc3\xa9"}) {
        eng::log::Capture capture;
        store.setInt(key, 1);
        EXPECT_EQ(capture.count("invalid key"), 1u) << key;
        EXPECT_FALSE(store.hasKey(key)) << key;
    }
    // A refused key must not count as a change, or the next flush would write for nothing.
    EXPECT_FALSE(store.dirty());
}

TEST_F(StoreTest, StaleTempFileFromACrashIsOverwritten) {
    writeBytes(folder_ / "prefs.txt.tmp", "half a file from a cra");
    eng::Store store;
    ASSERT_TRUE(store.open(folder_.string()));
    store.setInt("Stage", 4);
    ASSERT_TRUE(store.flush());
    // The flush must both get past the leftover and leave nothing under the temporary name.
    EXPECT_FALSE(fs::exists(folder_ / "prefs.txt.tmp"));
    eng::Store again;
    ASSERT_TRUE(again.open(folder_.string()));
    EXPECT_EQ(again.getInt("Stage"), 4);
}

TEST_F(StoreTest, FailedFlushLeavesOldFileAndKeepsData) {
    eng::Store store;
    ASSERT_TRUE(store.open(folder_.string()));
    store.setInt("BestScore", 10);
    ASSERT_TRUE(store.flush());
    const std::string before = readBytes(file_);

    // A folder in the temp file's place stops the save even for root; it must not be removed.
    fs::create_directories(folder_ / "prefs.txt.tmp" / "inside");
    // The value has to differ from the saved 10. Setting 10 again would be no change, and the
    // flush would succeed without trying to write.
    store.setInt("BestScore", 20);
    {
        eng::log::Capture capture;
        EXPECT_FALSE(store.flush());
        ASSERT_EQ(capture.lines().size(), 1u);
        EXPECT_EQ(capture.lines()[0].level, eng::log::Level::Error);
        EXPECT_TRUE(capture.contains(file_.string()));
    }
    EXPECT_EQ(readBytes(file_), before);
    EXPECT_TRUE(fs::exists(folder_ / "prefs.txt.tmp" / "inside"));
    // The store has to stay dirty after the failure. Were it marked as saved, the retry below
    // would return true without writing, and the 20 would never reach the file.
    EXPECT_TRUE(store.dirty());
    EXPECT_EQ(store.getInt("BestScore"), 20);

    fs::remove_all(folder_ / "prefs.txt.tmp");
    EXPECT_TRUE(store.flush());
    eng::Store again;
    ASSERT_TRUE(again.open(folder_.string()));
    EXPECT_EQ(again.getInt("BestScore"), 20);
}

TEST_F(StoreTest, LinksInTheTempFilesPlaceAreNeverFollowed) {
    // A link left where the save writes its temp file, pointing at a file outside the folder:
    // the save must neither write into the target nor become the link. Dangling links too.
    const fs::path outside = folder_ / "outside";
    fs::create_directory(outside);
    writeBytes(outside / "victim", "not a save");
    for (const fs::path& target : {outside / "victim", outside / "nowhere"}) {
        SCOPED_TRACE(target.string());
        // The second round must not find the first round's save. It would load 77, setting 77
        // again would be no change, and the flush would never touch the link under test.
        fs::remove(file_);
        fs::create_symlink(target, folder_ / "prefs.txt.tmp");
        eng::Store store;
        ASSERT_TRUE(store.open(folder_.string()));
        store.setInt("BestScore", 77);
        EXPECT_TRUE(store.flush());
        EXPECT_EQ(readBytes(outside / "victim"), "not a save");
        EXPECT_FALSE(fs::exists(outside / "nowhere"));
        // symlink_status looks at the path itself. A plain check would follow a link and accept
        // one that points at a regular file.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file_)));
        // A plain exists check answers false for a dangling link, so the link itself has to be
        // asked about.
        EXPECT_FALSE(fs::exists(fs::symlink_status(folder_ / "prefs.txt.tmp")));
        eng::Store again;
        ASSERT_TRUE(again.open(folder_.string()));
        EXPECT_EQ(again.getInt("BestScore"), 77);
    }
}

// Fails the way open(2) does, returning -1 with the reason in errno, whatever path it is given.
int openDenied(const char*, int) {
    errno = EACCES;
    return -1;
}

TEST_F(StoreTest, AFileThatCannotBeReadIsNeverSavedOver) {
    // Root reads any file, so a permission refusal is stood in for; a link to itself fails to
    // open for anyone (ELOOP).
    const std::string saved = "chargeball-store 1\nbest=1\nchecksum=c7043355\n";
    struct Case {
        const char* name;
        eng::Store::OpenFunction openFile;
        // Decides both what is put in the save's place and how it is checked to be untouched
        // afterwards.
        bool selfLink;
    };
    for (const Case& c :
         {Case{"permission denied", openDenied, false}, Case{"link to itself", nullptr, true}}) {
        SCOPED_TRACE(c.name);
        // Clears what the round before left, since a link cannot be created over an existing name.
        // Removing a link removes the link, not its target.
        fs::remove(file_);
        if (c.selfLink) {
            // A relative target is resolved from the link's own folder, so prefs.txt leads back to
            // prefs.txt without end.
            fs::create_symlink("prefs.txt", file_);
        } else {
            writeBytes(file_, saved);
        }
        eng::Store store;
        store.setOpenFunction(c.openFile);
        eng::log::Capture capture;
        // Opening still succeeds, with an empty store; the trouble shows only in the log. From
        // then on the store must remember that a file it could not read is there.
        EXPECT_TRUE(store.open(folder_.string()));
        ASSERT_EQ(capture.lines().size(), 1u);
        EXPECT_EQ(capture.lines()[0].level, eng::log::Level::Error);
        EXPECT_TRUE(capture.contains("cannot read " + file_.string()));
        EXPECT_TRUE(store.entries().empty());
        // From here the count covers only what the flushes log.
        capture.clear();

        store.setInt("best", 5);
        EXPECT_FALSE(store.flush());
        store.setInt("best", 6);
        EXPECT_FALSE(store.flush());
        EXPECT_EQ(capture.lines().size(), 1u) << "the refusal is said once";
        EXPECT_TRUE(capture.contains("not saving over " + file_.string()));
        EXPECT_TRUE(store.dirty());
        EXPECT_EQ(store.getInt("best"), 6);
        if (c.selfLink) {
            // Such a link cannot be read through, so its stored target is compared instead.
            EXPECT_EQ(fs::read_symlink(file_), "prefs.txt");
        } else {
            EXPECT_EQ(readBytes(file_), saved);
        }
        // Unlike a corrupt file, one that cannot be read may still be good, so it is not moved
        // aside either.
        EXPECT_FALSE(fs::exists(folder_ / "prefs.txt.corrupt-1"));
        EXPECT_FALSE(fs::exists(fs::symlink_status(folder_ / "prefs.txt.tmp")));
    }
}

struct CorruptCase {
    // Becomes the end of the test's name, so it must be unique and made of letters, digits and
    // underscores, as GoogleTest requires.
    const char* name;
    std::string bytes;
};

// Each case runs on a fresh fixture, so the name ending in corrupt-1 is free every time.
class StoreCorruptTest : public StoreTest, public testing::WithParamInterface<CorruptCase> {};

TEST_P(StoreCorruptTest, FileIsKeptAsideAndStoreStartsEmpty) {
    const std::string& bytes = GetParam().bytes;
    writeBytes(file_, bytes);
    eng::Store store;
    eng::log::Capture capture;
    EXPECT_TRUE(store.open(folder_.string()));
    // One error line has to name both the save and the place it was moved to, so a player can find
    // the old file.
    ASSERT_EQ(capture.lines().size(), 1u);
    const std::string& line = capture.lines()[0].text;
    EXPECT_EQ(capture.lines()[0].level, eng::log::Level::Error);
    EXPECT_NE(line.find(file_.string()), std::string::npos) << line;
    EXPECT_NE(line.find("prefs.txt.corrupt-1"), std::string::npos) << line;
    EXPECT_EQ(readBytes(folder_ / "prefs.txt.corrupt-1"), bytes);
    EXPECT_FALSE(fs::exists(file_));
    EXPECT_TRUE(store.entries().empty());
    // Starting empty after a corrupt file is not a change, so there is nothing to save until a
    // value is set.
    EXPECT_FALSE(store.dirty());
}

// A linear congruential generator with a fixed start, so every run gets the same 300 bytes. The
// unsigned product wraps at 32 bits, and the top byte is taken because the low bits of such a
// generator repeat quickly. The first step gives 3554416254, whose top byte is 211.
std::string randomBytes() {
    std::string bytes;
    uint32_t x = 12345;
    for (int i = 0; i < 300; ++i) {
        x = x * 1103515245u + 12345u;
        bytes += static_cast<char>(x >> 24);
    }
    return bytes;
}

// Files with bad content carry a correct checksum, so that the content itself is what fails.
INSTANTIATE_TEST_SUITE_P(
    Files, StoreCorruptTest,
    testing::Values(
        CorruptCase{"RandomBytes", randomBytes()}, CorruptCase{"Empty", ""},
        CorruptCase{"MissingHeader", "best=1\nchecksum=c7043355\n"},
        CorruptCase{"OnlyHeader", "chargeball-store 1\n"},
        CorruptCase{"BadChecksum", "chargeball-store 1\nbest=1\nchecksum=c7043356\n"},
        CorruptCase{"ValueOutOfRange", "chargeball-store 1\nbest=2147483648\nchecksum=8be4e361\n"},
        CorruptCase{"ValueNotANumber", "chargeball-store 1\nbest=12x\nchecksum=148eb334\n"},
        CorruptCase{"DuplicateKey", "chargeball-store 1\nbest=3\nbest=4\nchecksum=37f0364f\n"},
        CorruptCase{"KeyWithSpace", "chargeball-store 1\nbad key=3\nchecksum=ccfb4743\n"},
        CorruptCase{"LineWithoutValue", "chargeball-store 1\nbest\nchecksum=904b4d36\n"}),
    [](const testing::TestParamInfo<CorruptCase>& info) { return std::string(info.param.name); });

TEST_F(StoreTest, EachCorruptFileGetsTheNextFreeName) {
    // The first name is already taken, so the search must go on to corrupt-2 and leave the earlier
    // file as it was.
    writeBytes(folder_ / "prefs.txt.corrupt-1", "first");
    writeBytes(file_, "second");
    eng::Store store;
    eng::log::Capture capture;
    store.open(folder_.string());
    EXPECT_EQ(capture.count("prefs.txt.corrupt-2"), 1u);
    EXPECT_EQ(readBytes(folder_ / "prefs.txt.corrupt-1"), "first");
    EXPECT_EQ(readBytes(folder_ / "prefs.txt.corrupt-2"), "second");
}

TEST_F(StoreTest, UnreadableFileIsKeptAside) {
    // A folder in the save's place is moved aside like a corrupt file, which frees the name, so
    // the flush below can succeed.
    fs::create_directory(file_);  // cannot be read as a file, even by root
    eng::Store store;
    eng::log::Capture capture;
    EXPECT_TRUE(store.open(folder_.string()));
    EXPECT_EQ(capture.count(file_.string()), 1u);
    EXPECT_TRUE(fs::is_directory(folder_ / "prefs.txt.corrupt-1"));
    store.setInt("Stage", 1);
    EXPECT_TRUE(store.flush());
}

TEST_F(StoreTest, UnusableFolderKeepsTheStoreInMemory) {
    // No folder can be made beneath a plain file, even by root, so the open fails on any machine.
    writeBytes(folder_ / "file", "a file, not a folder");
    eng::Store store;
    eng::log::Capture capture;
    EXPECT_FALSE(store.open((folder_ / "file" / "saves").string()));
    EXPECT_EQ(capture.lines().size(), 1u);
    store.setInt("Stage", 2);
    EXPECT_EQ(store.getInt("Stage"), 2);
    EXPECT_FALSE(store.flush());
    // One line came from the open and one from the failed flush. The value stays readable and the
    // store stays dirty throughout.
    EXPECT_EQ(capture.lines().size(), 2u);
    EXPECT_TRUE(store.dirty());
}

TEST_F(StoreTest, OpenCreatesMissingFolders) {
    const fs::path nested = folder_ / "a" / "b";
    eng::Store store;
    ASSERT_TRUE(store.open(nested.string()));
    store.setInt("Stage", 3);
    EXPECT_TRUE(store.flush());
    EXPECT_TRUE(fs::exists(nested / "prefs.txt"));
}

// Sets or unsets an environment variable for one scope, then puts the old value back.
class ScopedEnv {
  public:
    // A null value unsets the variable, while an empty string sets it to nothing; the tests need
    // both cases.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // The old value is copied, because the pointer from getenv may no longer hold it once the
        // variable is changed.
        if (const char* old = getenv(name)) old_ = old;
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnv() {
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }

  private:
    // Only the pointer is kept, so the name must outlive this object, as a string literal does.
    const char* name_;
    // Empty when the variable was not set before, so the destructor unsets it again instead of
    // leaving an empty value.
    std::optional<std::string> old_;
};

TEST(StoreDefaultFolder, FollowsXdgDataHomeThenHome) {
    ScopedEnv home("HOME", "/home/player");
    {
        ScopedEnv xdg("XDG_DATA_HOME", "/data/player");
        EXPECT_EQ(eng::Store::defaultFolder(), "/data/player/chargeball");
    }
    {
        // A variable that is set but empty counts as unset, so the folder falls back to the one
        // under HOME.
        ScopedEnv xdg("XDG_DATA_HOME", "");
        EXPECT_EQ(eng::Store::defaultFolder(), "/home/player/.local/share/chargeball");
    }
    {
        ScopedEnv xdg("XDG_DATA_HOME", nullptr);
        EXPECT_EQ(eng::Store::defaultFolder(), "/home/player/.local/share/chargeball");
    }
}

TEST(StoreDefaultFolder, ARelativeXdgDataHomeIsIgnoredAsTheXdgRulesSay) {
    ScopedEnv home("HOME", "/home/player");
    // The tilde is expanded by a shell, not by getenv, so "~/data" is a relative path like the
    // others.
    for (const char* relative : {"data", "./data", "../share", "~/data"}) {
        SCOPED_TRACE(relative);
        ScopedEnv xdg("XDG_DATA_HOME", relative);
        EXPECT_EQ(eng::Store::defaultFolder(), "/home/player/.local/share/chargeball");
    }
}

}  // namespace

namespace {

// Files kept beside the save (a stage's best run): written whole by the save's own rules (with
// the after-write call the web build copies the folder out by), read back, set aside under a
// free name; names that would leave the folder or replace the save are refused; a store without
// a folder keeps them in memory.
TEST(StoreFiles, AreWrittenReadAndSetAsideBesideTheSave) {
    testing_support::TempDir dir;
    eng::Store store;
    ASSERT_TRUE(store.open(dir.path()));
    int afterWrites = 0;
    store.setAfterWrite([&] { ++afterWrites; });
    ASSERT_TRUE(store.writeFile("best-run-stage1.txt", "first"));
    ASSERT_TRUE(store.writeFile("best-run-stage1.txt", "second"));
    // The call comes once per write, also when the write replaces an existing file.
    EXPECT_EQ(afterWrites, 2);
    EXPECT_EQ(store.readFile("best-run-stage1.txt"), "second");
    EXPECT_FALSE(std::filesystem::exists(dir.file("best-run-stage1.txt.tmp")));
    EXPECT_FALSE(store.readFile("best-run-stage2.txt"));
    // Returns the full path of the new name: the old name, the given word and the first free
    // number. The second time stale-1 is taken, so the result ends in stale-2.
    EXPECT_EQ(store.setFileAside("best-run-stage1.txt", "stale"),
              dir.file("best-run-stage1.txt.stale-1"));
    ASSERT_TRUE(store.writeFile("best-run-stage1.txt", "third"));
    EXPECT_EQ(store.setFileAside("best-run-stage1.txt", "stale"),
              dir.file("best-run-stage1.txt.stale-2"));
    EXPECT_FALSE(store.readFile("best-run-stage1.txt"));
    // The earlier set-aside file still holds its own text, so the later one did not replace it.
    EXPECT_EQ(dir.read("best-run-stage1.txt.stale-1"), "second");

    for (const char* bad : {"prefs.txt", "", "../outside.txt", "a/b.txt", ".hidden", "a b"}) {
        // A fresh capture for each name, so every refusal must log exactly one line of its own.
        eng::log::Capture capture;
        EXPECT_FALSE(store.writeFile(bad, "x")) << bad;
        EXPECT_EQ(capture.lines().size(), 1u) << bad;
    }
    EXPECT_FALSE(std::filesystem::exists(dir.path() + "/../outside.txt"));

    eng::Store memory;  // never opened on a folder
    ASSERT_TRUE(memory.writeFile("best-run-stage3.txt", "kept for this run"));
    EXPECT_EQ(memory.readFile("best-run-stage3.txt"), "kept for this run");
}

}  // namespace
