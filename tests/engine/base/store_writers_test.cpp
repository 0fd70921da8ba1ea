// Two writers on one save folder: the second store to open it finds the lock held, loads the save
// and saves nothing; with the lock off (the tests' hook), each flush reads the file again and
// merges it key by key, so a writer never takes back what the other wrote.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

#include "engine/base/log.h"
#include "engine/base/store.h"
#include "support/test_support.h"

namespace {

using testing_support::folderBytes;
using testing_support::TempDir;
using Rule = eng::Store::MergeRule;

// Walks one folder through two hand-overs of its lock, from first to second and from second to
// third. A store that finds the lock held still opens and loads, and its sets stay in memory until
// a later flush gets the lock.
TEST(StoreLock, ASecondStoreOnTheFolderLoadsTheSaveAndSavesNothing) {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "a browser's tabs are kept apart by the page, not by a lock on the folder";
#endif
    TempDir dir;
    eng::Store first;
    ASSERT_TRUE(first.open(dir.path()));
    first.setInt("ClearStage", 2);
    ASSERT_TRUE(first.flush());
    ASSERT_TRUE(first.writeFile("best-run-stage1.txt", "run"));
    // Taken after the first store's last write and before the second opens, so the comparison
    // below covers the second's open as well as its attempts to save.
    const auto before = folderBytes(dir.path());

    // Has to be in place before the second store opens, because the message comes from open. The
    // later count of one line then shows that the skipped writes add none.
    eng::log::Capture capture;
    eng::Store second;
    ASSERT_TRUE(second.open(dir.path()));
    EXPECT_TRUE(second.savingOff());
    EXPECT_FALSE(first.savingOff());
    ASSERT_EQ(capture.lines().size(), 1u) << "said once, at open";
    EXPECT_TRUE(capture.contains("another game is using the save folder " + dir.path()));
    EXPECT_TRUE(capture.contains("saves nothing"));
    EXPECT_EQ(second.getInt("ClearStage"), 2) << "it plays on the same save";

    second.setInt("ClearStage", 5);
    EXPECT_TRUE(second.flush()) << "saving nothing is what it was asked to do";
    EXPECT_TRUE(second.writeFile("best-run-stage2.txt", "other run"));
    EXPECT_EQ(second.setFileAside("best-run-stage1.txt", "stale"), "");
    std::string why;
    // Unlike flush and writeFile, which report success while saving is off, taking in a whole save
    // fails here and gives the reason.
    EXPECT_FALSE(second.replaceWith(first.fileText(), why));
    EXPECT_EQ(why, "another game is using the save folder");
    EXPECT_FALSE(second.fileWriteFailed());
    EXPECT_EQ(folderBytes(dir.path()), before) << "the folder is as the first store left it";
    EXPECT_EQ(capture.lines().size(), 1u) << "nothing more is said";
    EXPECT_TRUE(second.savingOff());

    // Once the first lets go, the second takes the folder over at its next save, with what it
    // played meanwhile; a store opened after that finds it held in turn.
    first.close();
    // The flush is what tries for the lock again: savingOff was still true before the first store
    // closed, and it turns false only after this call.
    EXPECT_TRUE(second.flush());
    EXPECT_FALSE(second.savingOff());
    EXPECT_TRUE(capture.contains("the other game has let go of the save folder " + dir.path()));
    eng::Store third;
    ASSERT_TRUE(third.open(dir.path()));
    EXPECT_TRUE(third.savingOff());
    // The file held 2 until the takeover, so reading 5 shows that the value set while saving was
    // off was kept in memory and written by that flush.
    EXPECT_EQ(third.getInt("ClearStage"), 5);
    second.close();
    third.setInt("ClearStage", 3);
    EXPECT_TRUE(third.flush());
    eng::Store reader;
    // Locking is turned off before open, since open is where the lock is tried and the third store
    // still holds it.
    reader.setLocking(false);
    reader.open(dir.path());
    EXPECT_EQ(reader.getInt("ClearStage"), 3);
}

// Only the lock's own name is turned down, not each name that starts with "prefs".
TEST(StoreLock, TheLockFileIsNoNameForAFileBesideTheSave) {
    EXPECT_FALSE(eng::Store::isValidFileName("prefs.lock"));
    EXPECT_TRUE(eng::Store::isValidFileName("prefs-export.txt"));
}

// The rule of each key by its name's first letter, to keep the tables short: Larger for "L...",
// Smaller for "S...", Latest for any other.
Rule ruleByLetter(std::string_view key) {
    // Reads the first character without a length check, so the key must not be empty. The match is
    // case-sensitive: "Lscore" is Larger, "Stime" is Smaller, "volume" is Latest.
    return key[0] == 'L' ? Rule::Larger : key[0] == 'S' ? Rule::Smaller : Rule::Latest;
}

// Checks the merge as a pure function, without files. If disk equals base, mine stands, even when
// lower or deleted. Otherwise Larger and Smaller pick the better of mine and disk, while Latest
// takes mine if it differs from base and disk if not. A value missing on one side never beats one
// that is present there: base 5, mine 5 and no disk value give 5.
TEST(StoreMerge, EachRuleCombinesTheTwoSidesAgainstWhatWasLastRead) {
    const std::optional<int> none;
    struct Case {
        const char* what;
        Rule rule;
        // An empty optional means the key is absent on that side, which is different from a stored
        // 0.
        std::optional<int> base, mine, disk, merged;
    } cases[] = {
        {"nobody else touched it: this store's value, even a lower one", Rule::Larger, 5, 2, 5, 2},
        {"nobody else touched it: this store's own deletion", Rule::Latest, 5, none, 5, none},
        {"only the other writer changed it", Rule::Latest, 5, 5, 7, 7},
        {"both changed a setting: this store's change", Rule::Latest, 5, 3, 7, 3},
        {"both added a setting: this store's", Rule::Latest, none, 3, 7, 3},
        {"both changed a larger-wins record: the larger", Rule::Larger, 0, 3, 7, 7},
        {"the same, the other way round", Rule::Larger, 0, 7, 3, 7},
        {"both changed a smaller-wins record: the smaller", Rule::Smaller, 5999, 51, 86, 51},
        {"the same, the other way round", Rule::Smaller, 5999, 86, 51, 51},
        {"the other writer lowered a record this one holds", Rule::Larger, 5, 5, 1, 5},
        {"only the other writer has it", Rule::Smaller, none, none, 40, 40},
        {"the file lost it: this store's value", Rule::Latest, 5, 5, none, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(eng::Store::merged(c.rule, c.base, c.mine, c.disk), c.merged);
    }
}

// One step of two writers, A and B, on one folder without the lock: a writer sets a key (to a
// value better than its own copy's, as a game improves a record) and flushes.
struct Step {
    char writer;  // 'A' or 'B'
    // The first letter also picks the merge rule, through ruleByLetter.
    const char* key;
    int value;
};

// In "the better first", A saves 51; B still has base 5999, sets 87 and finds 51 on disk, so
// Smaller keeps 51. With volume, B has base 5, sets 4 and finds 2, so Latest keeps B's 4.
TEST(StoreMerge, TwoUnlockedWritersInAnyOrderLoseNoRecordAndKeepTheLatestSetting) {
    struct Order {
        const char* what;
        std::vector<Step> steps;
        std::vector<std::pair<const char*, int>> expected;
    } orders[] = {
        {"A then B, each its own keys",
         {{'A', "Lclear", 1}, {'B', "Lscore", 300}},
         {{"Lclear", 1}, {"Lscore", 300}}},
        {"B then A, each its own keys",
         {{'B', "Lscore", 300}, {'A', "Lclear", 1}},
         {{"Lclear", 1}, {"Lscore", 300}}},
        {"both improve one record, the better first",
         {{'A', "Stime", 51}, {'B', "Stime", 87}},
         {{"Stime", 51}}},
        {"both improve one record, the better last",
         {{'B', "Stime", 87}, {'A', "Stime", 51}},
         {{"Stime", 51}}},
        {"interleaved: A, B, A, B",
         {{'A', "Lclear", 1}, {'B', "Lclear", 1}, {'A', "Lclear", 4}, {'B', "Lclear", 2}},
         {{"Lclear", 4}}},
        {"a setting changed by A only survives B's later writes",
         {{'A', "volume", 2}, {'B', "Lclear", 1}, {'B', "Stime", 80}},
         {{"volume", 2}, {"Lclear", 1}, {"Stime", 80}}},
        {"a setting changed by both: the latest change",
         {{'A', "volume", 2}, {'B', "volume", 4}},
         {{"volume", 4}}},
        {"the same, the other way round",
         {{'B', "volume", 4}, {'A', "volume", 2}},
         {{"volume", 2}}},
    };
    for (const Order& order : orders) {
        SCOPED_TRACE(order.what);
        TempDir dir;
        {
            // Gives both writers a common base. The records start at values that any step improves
            // on: 5999 where the smaller wins, 0 where the larger does.
            eng::Store fresh;
            fresh.open(dir.path());
            fresh.setInt("Stime", 5999);
            fresh.setInt("Lclear", 0);
            fresh.setInt("Lscore", 0);
            fresh.setInt("volume", 5);
            ASSERT_TRUE(fresh.flush());
        }
        eng::Store a, b;
        // Both stores open before the first step, so the second writer's copy is already out of
        // date when it flushes. Opening it later would load the other's change and leave nothing
        // to merge.
        for (eng::Store* s : {&a, &b}) {
            s->setLocking(false);
            ASSERT_TRUE(s->open(dir.path()));
            s->setMergeRule(ruleByLetter);
        }
        for (const Step& step : order.steps) {
            eng::Store& s = step.writer == 'A' ? a : b;
            s.setInt(step.key, step.value);
            ASSERT_TRUE(s.flush());
        }
        eng::Store after;
        after.open(dir.path());
        for (const auto& [key, value] : order.expected) EXPECT_EQ(after.getInt(key), value) << key;
        // The last writer's copy is what the file holds.
        const eng::Store& last = order.steps.back().writer == 'A' ? a : b;
        // A flush also brings the merged result into memory: after B sets 87 against a saved 51, B
        // itself holds 51. The other writer's copy may lag behind, so only the last one is
        // compared.
        EXPECT_EQ(last.entries(), after.entries());
    }
}

TEST(StoreMerge, RefreshTakesInAnotherWritersSaveWithoutWritingAndTellsTheKeeper) {
    TempDir dir;
    eng::Store a, b;
    for (eng::Store* s : {&a, &b}) {
        s->setLocking(false);
        s->open(dir.path());
        s->setMergeRule(ruleByLetter);
    }
    // Counts the calls of a's callback, to show that it runs when a merge brings in something new
    // and not on each refresh.
    int told = 0;
    a.setAfterMerge([&] { ++told; });
    b.setInt("Stime", 51);
    ASSERT_TRUE(b.flush());
    const auto before = folderBytes(dir.path());
    a.refresh();
    EXPECT_EQ(a.getInt("Stime"), 51);
    EXPECT_FALSE(a.dirty()) << "it holds what the file holds";
    EXPECT_EQ(told, 1);
    a.refresh();
    EXPECT_EQ(told, 1) << "nothing new: not told again";
    EXPECT_EQ(folderBytes(dir.path()), before);

    // A flush that takes something from the file tells the keeper too.
    b.setInt("Lclear", 3);
    ASSERT_TRUE(b.flush());
    // Gives a a change of its own to save. Lclear is in neither a's base nor its copy, so the same
    // flush takes 3 from the file and raises the count to 2.
    a.setInt("volume", 1);
    ASSERT_TRUE(a.flush());
    EXPECT_EQ(a.getInt("Lclear"), 3);
    EXPECT_EQ(told, 2);
}

TEST(StoreMerge, AFileThatIsNoSaveAtFlushIsKeptAsideAndThisStoresValuesSaved) {
    TempDir dir;
    eng::Store store;
    store.open(dir.path());
    store.setInt("Lclear", 2);
    ASSERT_TRUE(store.flush());
    // Written behind the store's back, after its last flush, so only reading the file again at the
    // next flush can reveal it.
    dir.write("prefs.txt", "scribbled over");
    store.setInt("Lclear", 3);
    eng::log::Capture capture;
    ASSERT_TRUE(store.flush());
    EXPECT_EQ(dir.read("prefs.txt.corrupt-1"), "scribbled over");
    EXPECT_TRUE(capture.contains("saved this game's values"));
    eng::Store after;
    // The first store is still open on this folder with its lock, so this reader goes without one.
    after.setLocking(false);
    after.open(dir.path());
    EXPECT_EQ(after.getInt("Lclear"), 3);
}

TEST(SafeFileWrite, NeverWritesThroughALinkAndReplacesTheFileWhole) {
    TempDir dir, elsewhere;
    elsewhere.write("target", "precious");
    const std::string path = dir.file("out.txt");
    // Both the temporary name and the final name are links to the same target. An ordinary open
    // for writing follows a link, so using either name that way would overwrite "precious".
    ASSERT_EQ(symlink(elsewhere.file("target").c_str(), (path + ".tmp").c_str()), 0);
    ASSERT_EQ(symlink(elsewhere.file("target").c_str(), path.c_str()), 0);
    std::string why;
    ASSERT_TRUE(eng::writeFileSafely(path, "the save", why)) << why;
    EXPECT_EQ(elsewhere.read("target"), "precious");
    EXPECT_EQ(dir.read("out.txt"), "the save");
    // Reading "the save" back would also work through a link, so the name itself is checked to be
    // a plain file now.
    EXPECT_FALSE(std::filesystem::is_symlink(path));
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));

    // A missing folder is not created. The reason names the ".tmp" path, as the temporary file is
    // what fails first.
    EXPECT_FALSE(eng::writeFileSafely(dir.file("no-such-folder/out.txt"), "x", why));
    EXPECT_NE(why.find("no-such-folder/out.txt.tmp"), std::string::npos) << why;
}

}  // namespace
