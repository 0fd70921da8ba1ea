// A save carried between machines: the file one store hands out is taken whole by another, made
// durable at once; a file that does not read as a save is refused with its reason, and the
// values and the file of the store that refused it stay exactly as they were.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "engine/base/store.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;

std::string readBytes(const fs::path& path) {
    return testing_support::fileBytes(path.string());
}

struct TwoMachines : testing::Test {
    void SetUp() override {
        std::string pattern = testing::TempDir() + "store_carry_XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
        ASSERT_TRUE(phone.open((root / "phone").string()));
        ASSERT_TRUE(desktop.open((root / "desktop").string()));
        phone.setInt("ClearStage", 4);
        phone.setInt("Score_Stage1", 118);
        ASSERT_TRUE(phone.flush());
        desktop.setInt("ClearStage", 1);
        desktop.setInt("BgmVolume", 2);
        ASSERT_TRUE(desktop.flush());
    }
    void TearDown() override { fs::remove_all(root); }
    fs::path root;
    eng::Store phone, desktop;
};

TEST_F(TwoMachines, TheFileHandedOutIsTakenWholeAndIsDurable) {
    EXPECT_EQ(phone.fileText(), readBytes(phone.filePath())) << "what is handed out is the file";
    std::string why;
    ASSERT_TRUE(desktop.replaceWith(phone.fileText(), why)) << why;
    using Entries = std::vector<std::pair<std::string, int32_t>>;
    const Entries carried{{"ClearStage", 4}, {"Score_Stage1", 118}};
    EXPECT_EQ(desktop.entries(), carried) << "no key of the old save is left over";
    EXPECT_FALSE(desktop.dirty());
    EXPECT_EQ(readBytes(desktop.filePath()), readBytes(phone.filePath()));
    eng::Store reopened;
    ASSERT_TRUE(reopened.open((root / "desktop").string()));
    EXPECT_EQ(reopened.entries(), carried);
}

TEST_F(TwoMachines, AFileThatIsNotASaveIsRefusedAndNothingChanges) {
    const std::string good = phone.fileText();
    std::string flipped = good;
    flipped[flipped.find("118")] = '9';  // edited by hand: the checksum no longer matches
    std::string cut = good.substr(0, good.size() - 12);
    const struct {
        const char* what;
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"empty", "", "empty file"},
        {"another program's text", "ClearStage=5\n", "missing header"},
        {"edited by hand", flipped, "bad checksum"},
        {"cut short", cut, "missing checksum line"},
        {"binary", std::string("\x89PNG\r\n\x1a\n\0\0", 10), "missing header"},
    };
    const std::string fileBefore = readBytes(desktop.filePath());
    const auto entriesBefore = desktop.entries();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string why;
        EXPECT_FALSE(desktop.replaceWith(c.bytes, why));
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;
        EXPECT_EQ(desktop.entries(), entriesBefore);
        EXPECT_EQ(readBytes(desktop.filePath()), fileBefore);
    }
    EXPECT_FALSE(fs::exists(desktop.filePath() + ".corrupt-1"))
        << "the save here is no corrupt file";
}

TEST_F(TwoMachines, ASaveThatCannotBeWrittenHereIsRefusedAndTheValuesStay) {
    // A folder where the temporary file goes: the write fails as a full disk would.
    fs::create_directory(desktop.filePath() + ".tmp");
    fs::create_directory(desktop.filePath() + ".tmp/x");
    desktop.setInt("Unsaved", 7);
    const auto entriesBefore = desktop.entries();
    std::string why;
    EXPECT_FALSE(desktop.replaceWith(phone.fileText(), why));
    EXPECT_NE(why.find("could not be saved"), std::string::npos) << why;
    EXPECT_EQ(desktop.entries(), entriesBefore);
    EXPECT_TRUE(desktop.dirty()) << "the unsaved write is still to be saved";
}

}  // namespace
