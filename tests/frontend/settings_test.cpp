// The settings panel: the operation type and the two volume levels change at once (the mixer
// follows, the store is written), are shown on the panel, and become durable when the panel
// closes. The ending replay button shows only once the ending has been watched.
#include "engine/audio/mixer_controls.h"
#include "front_support.h"
#include "frontend/start_scene_manager.h"

namespace {

// Stage select with the settings panel open and taking taps.
struct SettingsOpen : FrontWorld {
    explicit SettingsOpen(const std::function<void(GameManager&)>& records = {}) {
        GameManager& gm = keeper();
        if (records) records(gm);
        store->flush();  // what the panel writes is all that is left unsaved
        open("StartScene");
        seconds(2.1f);
        tapOn("SettingButton");
        seconds(0.3f);
    }
    std::string shown(const char* name) {
        frames(1);
        return component<eng::Text>(name).text;
    }
    float mixer(const char* parameter) {
        float dB = 99;
        testing_support::mainMixer().getFloat(parameter, dB);
        return dB;
    }
};

TEST(FrontendSettings, VolumeLevelsStepWithinZeroToFive) {
    const struct {
        const char* button;
        int from, to;
        float dB;
    } cases[] = {
        {"BgmRight", 5, 5, 0},        {"BgmLeft", 0, 0, -60},     {"BgmLeft", 3, 2, -7.937f},
        {"BgmRight", 0, 1, -13.936f}, {"SeRight", 1, 2, -7.937f}, {"SeLeft", 5, 4, -1.927f},
        {"SeRight", 5, 5, 0},         {"SeLeft", 4, 3, -4.423f},
    };
    SettingsOpen f;
    GameManager& gm = f.keeper();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " from " + std::to_string(c.from));
        const bool music = std::string(c.button).rfind("Bgm", 0) == 0;
        int& level = music ? gm.bgmVolume : gm.seVolume;
        level = c.from;
        int before = f.plays("SE_DECIDE");
        f.tapOn(c.button);
        EXPECT_EQ(f.plays("SE_DECIDE"), before + 1) << "heard even at a limit";
        EXPECT_EQ(level, c.to);
        EXPECT_NEAR(f.mixer(music ? "BGM" : "SE"), c.dB, 1e-3) << "applied at once";
        EXPECT_EQ(f.store->getInt(music ? "BgmVolume" : "SeVolume"), c.to) << "written at once";
        EXPECT_EQ(f.shown(music ? "BgmVolumeText" : "SeVolumeText"), std::to_string(c.to));
    }
    EXPECT_EQ(f.durable("BgmVolume"), 5) << "nothing is durable before the panel closes";
    EXPECT_EQ(f.durable("SeVolume"), 5);
    f.tapOn("SettingClose");
    EXPECT_EQ(f.durable("BgmVolume"), 1);
    EXPECT_EQ(f.durable("SeVolume"), 3);
}

TEST(FrontendSettings, TheOperationTypeSwitchesBetweenNormalAndPull) {
    const struct {
        int stored;
        int afterOne;
        const char* shownAfterOne;
        int afterTwo;
    } cases[] = {{0, 1, "ひっぱり", 0}, {1, 0, "ノーマル", 1}, {2, 1, "ひっぱり", 0}};
    SettingsOpen f;
    GameManager& gm = f.keeper();
    for (const auto& c : cases) {
        SCOPED_TRACE("stored " + std::to_string(c.stored));
        gm.operationType = c.stored;
        f.tapOn("OperationButton");
        EXPECT_EQ(gm.operationType, c.afterOne);
        EXPECT_EQ(f.store->getInt("OperationType"), c.afterOne);
        EXPECT_EQ(f.shown("OperationTypeText"), c.shownAfterOne);
        f.tapOn("OperationButton");
        EXPECT_EQ(gm.operationType, c.afterTwo);
    }
}

TEST(FrontendSettings, ClosingFlushesEvenWithoutChanges) {
    SettingsOpen f;
    f.store->setInt("FrontendProbe", 1);  // an unsaved write from elsewhere
    ASSERT_TRUE(f.store->dirty());
    f.tapOn("SettingClose");
    EXPECT_EQ(f.plays("SE_CANCEL"), 1);
    EXPECT_FALSE(f.store->dirty());
    f.seconds(0.4f);
    EXPECT_FALSE(f.world.find("SettingPanel"));
    EXPECT_TRUE(StartSceneManager::Instance()->buttonPlayable);
}

TEST(FrontendSettings, TheEndingReplayShowsOnceTheEndingWasWatched) {
    for (bool watched : {false, true}) {
        SettingsOpen f([&](GameManager& gm) { gm.endingViewed = watched; });
        EXPECT_TRUE(f.world.find("OpeningButton"));
        EXPECT_EQ(static_cast<bool>(f.world.find("EndingButton")), watched);
    }
}

}  // namespace

namespace {

// The ghosts setting, an on/off toggle outside the fresh set: a missing key reads as on, each
// tap switches it and writes 1 or 0 at once, and closing the panel makes it durable.
TEST(FrontendSettings, TheGhostsToggleReadsAMissingKeyAsOnAndSwitchesOnEachTap) {
    const struct {
        const char* what;
        int stored;  // -1: no key
        const char* shownAtOpen;
        int afterTap;
        const char* shownAfterTap;
    } cases[] = {
        {"a save from before the setting existed", -1, "オン", 0, "オフ"},
        {"switched off", 0, "オフ", 1, "オン"},
        {"switched on", 1, "オン", 0, "オフ"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SettingsOpen f([&](GameManager&) {
            eng::Store& s = eng::store();
            if (c.stored >= 0) s.setInt("Ghosts", c.stored);
        });
        EXPECT_FALSE(f.store->hasKey("ExistData") && c.stored < 0 && f.store->hasKey("Ghosts"))
            << "the fresh set does not hold it";
        EXPECT_EQ(f.shown("GhostStateText"), c.shownAtOpen);
        f.tapOn("GhostButton");
        EXPECT_EQ(f.store->getInt("Ghosts"), c.afterTap);
        EXPECT_EQ(f.shown("GhostStateText"), c.shownAfterTap);
        EXPECT_TRUE(f.store->dirty()) << "durable only when the panel closes";
        f.tapOn("SettingClose");
        eng::Store disk;
        disk.open(f.saveFolder());
        EXPECT_EQ(disk.getInt("Ghosts"), c.afterTap);
    }
}

// The aim guide's row: a save without the key shows it on; a tap switches it off and on, written
// at once, durable when the panel closes; a stored value outside 0..1 reads as on.
TEST(FrontendSettings, TheAimGuideRowSwitchesASettingOutsideTheFreshSave) {
    SettingsOpen f;
    EXPECT_FALSE(f.store->hasKey("AimGuide")) << "not part of the fresh save";
    EXPECT_EQ(f.shown("AimGuideText"), "オン");
    f.tapOn("AimGuideButton");
    EXPECT_EQ(f.store->getInt("AimGuide"), 0);
    EXPECT_EQ(f.shown("AimGuideText"), "オフ");
    f.tapOn("AimGuideButton");
    EXPECT_EQ(f.store->getInt("AimGuide"), 1);
    f.store->setInt("AimGuide", 7);
    EXPECT_EQ(f.shown("AimGuideText"), "オン");
    f.tapOn("AimGuideButton");
    f.tapOn("SettingClose");
    EXPECT_EQ(f.durable("AimGuide"), 0) << "made durable as the panel closes";
}

}  // namespace
