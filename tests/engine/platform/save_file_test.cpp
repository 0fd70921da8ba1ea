// The save handed out on a desktop (prefs-export.txt beside the save) is written by the store's
// own rule: a link put in the temp file's place, or in the file's own, is replaced, never
// followed, so whatever it points at is left as it was.
#include "engine/platform/save_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "engine/base/log.h"
#include "engine/base/store.h"
#include "support/test_support.h"

namespace {

using testing_support::TempDir;

TEST(SaveExport, ALinkWhereTheExportGoesLeavesItsTargetUntouched) {
    for (const char* linked : {"prefs-export.txt.tmp", "prefs-export.txt"}) {
        SCOPED_TRACE(linked);
        TempDir save, elsewhere;
        elsewhere.write("target", "not the save");
        eng::Store store;
        ASSERT_TRUE(store.open(save.path()));
        store.setInt("ClearStage", 4);
        ASSERT_EQ(symlink(elsewhere.file("target").c_str(), save.file(linked).c_str()), 0);

        eng::log::Capture capture;
        EXPECT_EQ(eng::platform::exportSaveFile(store), save.file("prefs-export.txt"));
        EXPECT_EQ(elsewhere.read("target"), "not the save");
        EXPECT_EQ(save.read("prefs-export.txt"), store.fileText());
        EXPECT_FALSE(std::filesystem::is_symlink(save.file("prefs-export.txt")));
        EXPECT_FALSE(std::filesystem::exists(save.file("prefs-export.txt.tmp")));
    }
}

TEST(SaveExport, AnExportThatCannotBeWrittenSaysWhereAndWhy) {
    TempDir save;
    eng::Store store;
    ASSERT_TRUE(store.open(save.path()));
    std::filesystem::create_directory(save.file("prefs-export.txt.tmp"));
    save.write("prefs-export.txt.tmp/in-the-way", "");
    eng::log::Capture capture;
    EXPECT_EQ(eng::platform::exportSaveFile(store), "");
    EXPECT_TRUE(capture.contains("cannot write " + save.file("prefs-export.txt")));
    EXPECT_TRUE(capture.contains("prefs-export.txt.tmp failed"));
}

}  // namespace
