// A save carried from another machine replaces the whole saved state here: the best runs kept
// for the old save go aside as .replaced-N with one log line, so records, ghosts and "watch
// best" always belong to one save; a file that is not a whole save of this game is refused and
// nothing here changes.
#include "core/carried_save.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/base/log.h"
#include "engine/base/store.h"
#include "support/test_support.h"

namespace {

using testing_support::folderBytes;
using testing_support::TempDir;

std::string carriedSave(bool withExistData) {
    TempDir phone;
    eng::Store store;
    store.open(phone.path());
    if (withExistData) store.setInt("ExistData", 1);
    store.setInt("ClearStage", 1);
    store.setInt("Time_Stage1", 5999);
    store.flush();
    return store.fileText();
}

struct Desktop {
    TempDir dir;
    eng::Store store;
    Desktop() {
        store.open(dir.path());
        store.setInt("ExistData", 1);
        store.setInt("ClearStage", 5);
        store.setInt("Time_Stage1", 51);
        store.flush();
        store.writeFile("best-run-stage1.txt", "the old save's run of Stage1");
        store.writeFile("best-run-stage4.txt", "the old save's run of Stage4");
    }
};

TEST(CarriedSave, TakingOneSetsTheOldSavesBestRunsAside) {
    Desktop d;
    eng::log::Capture capture;
    std::string why;
    ASSERT_TRUE(TakeCarriedSave(d.store, carriedSave(true), why)) << why;
    EXPECT_EQ(d.store.getInt("ClearStage"), 1);
    EXPECT_EQ(d.store.getInt("Time_Stage1"), 5999);
    EXPECT_FALSE(d.store.readFile("best-run-stage1.txt"));
    EXPECT_FALSE(d.store.readFile("best-run-stage4.txt"));
    EXPECT_EQ(d.dir.read("best-run-stage1.txt.replaced-1"), "the old save's run of Stage1");
    EXPECT_EQ(d.dir.read("best-run-stage4.txt.replaced-1"), "the old save's run of Stage4");
    ASSERT_EQ(capture.lines().size(), 1u);
    EXPECT_TRUE(capture.contains("best runs of the save it replaced were set aside"));
    EXPECT_TRUE(capture.contains(d.dir.file("best-run-stage4.txt.replaced-1")));

    // Taken again: no runs are left to set aside, and nothing more is said.
    capture.clear();
    ASSERT_TRUE(TakeCarriedSave(d.store, carriedSave(true), why)) << why;
    EXPECT_TRUE(capture.lines().empty());
}

TEST(CarriedSave, AFileThatIsNoWholeSaveIsRefusedAndNothingChanges) {
    std::string edited = carriedSave(true);
    edited.replace(edited.find("ClearStage=1"), 12, "ClearStage=5");
    const struct {
        const char* what;
        std::string text;
        const char* why;
    } cases[] = {
        {"no ExistData", carriedSave(false), "it has no 'ExistData'"},
        {"edited by hand", edited, "bad checksum"},
        {"not a save", "hello", "missing header"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Desktop d;
        const auto before = folderBytes(d.dir.path());
        std::string why;
        EXPECT_FALSE(TakeCarriedSave(d.store, c.text, why));
        EXPECT_NE(why.find(c.why), std::string::npos) << why;
        EXPECT_EQ(d.store.getInt("ClearStage"), 5);
        EXPECT_EQ(folderBytes(d.dir.path()), before);
    }
}

}  // namespace
