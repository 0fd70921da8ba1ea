// The settings panel's save buttons on a desktop: "かきだす" writes the save beside it as a
// file to carry away; "よみこむ" takes the file put beside it: a good one replaces the save,
// the keeper reads it again and the select screen opens afresh on it; anything else is refused
// with a message on the panel, and the save stays as it was.

#include "engine/base/log.h"
#include "engine/platform/save_file.h"
#include "front_support.h"
#include "frontend/start_scene_manager.h"

namespace {

struct SavePanel : FrontWorld {
    SavePanel() {
        GameManager& gm = keeper();
        gm.bgmVolume = 2;
        store->setInt("BgmVolume", 2);
        store->flush();
        open("StartScene");
        seconds(2.1f);
        tapOn("SettingButton");
        seconds(0.3f);
    }
    std::string message() {
        frames(1);
        return component<eng::Text>("SaveMessage").text;
    }
    void putImport(const std::string& bytes) {
        std::ofstream(eng::platform::importedSavePath(*store), std::ios::binary) << bytes;
    }
};

// A save from another machine: the story nearly done, the music level at 4.
std::string anotherMachinesSave(const std::string& folder) {
    eng::Store other;
    other.open(folder);
    other.setInt("ExistData", 1);
    other.setInt("ClearStage", 4);
    other.setInt("Score_Stage1", 118);
    other.setInt("BgmVolume", 4);
    other.flush();
    return other.fileText();
}

TEST(FrontendSaveTransfer, ExportWritesTheSaveBesideIt) {
    SavePanel f;
    f.store->setInt("SeVolume", 3);  // not yet flushed: the export saves it first
    f.tapOn("SaveExportButton");
    EXPECT_EQ(f.message(), "セーブデータを かきだしました");
    const std::string exported =
        testing_support::fileBytes(eng::platform::exportedSavePath(*f.store));
    EXPECT_EQ(exported, f.store->fileText());
    EXPECT_NE(exported.find("SeVolume=3"), std::string::npos);
    EXPECT_FALSE(f.store->dirty());
}

TEST(FrontendSaveTransfer, ImportTakesAGoodSaveAndOpensTheSelectAfresh) {
    SavePanel f;
    f.putImport(anotherMachinesSave(f.dir.path() + "/other"));
    eng::log::Capture capture;
    f.tapOn("SaveImportButton");
    f.frames(2);
    GameManager& gm = f.keeper();
    EXPECT_EQ(gm.clearStage, 4);
    EXPECT_EQ(gm.score_stage1, 118);
    EXPECT_EQ(gm.bgmVolume, 4) << "the settings too";
    EXPECT_EQ(f.durable("BgmVolume"), 4);
    EXPECT_EQ(f.durable("Score_Stage1"), 118);
    EXPECT_TRUE(capture.contains("taken in place of the save here"));
    EXPECT_FALSE(f.world.find("SettingPanel")) << "the select screen opened again, panel shut";
    EXPECT_FALSE(StartSceneManager::Instance()->buttonPlayable) << "its entry under way";
}

TEST(FrontendSaveTransfer, ImportRefusesWhatIsNotASaveAndKeepsTheSave) {
    const struct {
        const char* what;
        bool present;
        std::string bytes;
        const char* message;
        const char* logged;
    } cases[] = {
        {"no file", false, "", "ファイルを よめませんでした", "there is no file"},
        {"not a save", true, "BgmVolume=0\n", "セーブデータとして よめない ファイルです",
         "missing header"},
        {"edited by hand", true, "", "セーブデータとして よめない ファイルです", "bad checksum"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SavePanel f;
        std::string bytes = c.bytes;
        if (std::string(c.what) == "edited by hand") {
            bytes = anotherMachinesSave(f.dir.path() + "/other");
            bytes.replace(bytes.find("ClearStage=4"), 12, "ClearStage=5");
        }
        if (c.present) f.putImport(bytes);
        const std::string before = testing_support::fileBytes(f.store->filePath());
        eng::log::Capture capture;
        f.tapOn("SaveImportButton");
        EXPECT_EQ(f.message(), c.message);
        EXPECT_TRUE(capture.contains(c.logged));
        EXPECT_EQ(testing_support::fileBytes(f.store->filePath()), before);
        EXPECT_EQ(f.keeper().bgmVolume, 2);
        EXPECT_TRUE(f.world.find("SettingPanel")) << "the panel stays open";
    }
}

}  // namespace
