// The assists' rows of the settings panel: each tap steps to the next choice and writes it at
// once; the label says the choice in the language shown; a setting never chosen shows its
// default, which follows the system's wish for less motion.
#include "core/assists.h"
#include "engine/content/text_table.h"
#include "engine/platform/motion_preference.h"
#include "front_support.h"
#include "frontend/detail_pop_up.h"

namespace {

// The wish is set before any scene loads, so the keeper and the panel both start under it. The
// waits matter: the input gate opens 2 s into the stage select, so an earlier tap would be
// ignored, and 0.3 s more lets the panel finish opening.
struct AssistsOpen : FrontWorld {
    explicit AssistsOpen(bool reducedMotion) {
        eng::platform::setReducedMotionForTests(reducedMotion);
        keeper();
        open("StartScene");
        seconds(2.1f);
        tapOn("SettingButton");
        seconds(0.3f);
    }
    // The override belongs to the platform, not to this world, so it would carry over into later
    // tests in the same process.
    ~AssistsOpen() { eng::platform::setReducedMotionForTests(false); }
    std::string label(const std::string& button) {
        frames(1);
        // The button's name must end in the six letters "Button": "ShakeButton" gives "Shake",
        // whose label is "ShakeText".
        return component<eng::Text>(button.substr(0, button.size() - 6) + "Text").text;
    }
};

std::string words(const char* key) {
    return eng::TextTable::instance().text(key);
}

TEST(AssistSettings, EachTapStepsToTheNextChoiceAndWritesIt) {
    // The two lists of a case run in parallel, and the last tap comes back to the default: speed
    // goes from 100 through 90, 80, 70 and 60 to 100. Flashing reads the other way round, since a
    // saved 1 reduces it and so shows as off.
    const struct {
        const char* button;
        const char* key;
        std::vector<int> steps;  // the saved value after each tap, from the default
        std::vector<std::string> shown;
    } cases[] = {
        {"ShakeButton",
         "ScreenShake",
         {50, 0, 100},
         {"settings.shake.half", "settings.off", "settings.on"}},
        {"FlashingButton", "ReducedFlashing", {1, 0}, {"settings.off", "settings.on"}},
        {"VibrationButton", "Vibration", {0, 1}, {"settings.off", "settings.on"}},
        {"SpeedButton", "GameSpeed", {90, 80, 70, 60, 100}, {"90%", "80%", "70%", "60%", "100%"}},
    };
    AssistsOpen f(false);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        // The default is shown without being saved, which keeps "never chosen" apart from "chose
        // the default".
        EXPECT_FALSE(f.store->hasKey(c.key)) << "not in the fresh set";
        for (size_t i = 0; i < c.steps.size(); ++i) {
            // One world serves all the cases, so the sound count keeps growing and only its
            // difference tells.
            const int before = f.plays("SE_DECIDE");
            f.tapOn(c.button);
            EXPECT_EQ(f.plays("SE_DECIDE"), before + 1);
            EXPECT_EQ(f.store->getInt(c.key), c.steps[i]) << "written at once";
            const std::string& s = c.shown[i];
            // A speed label is literal text; the others are keys to look up in the text table.
            EXPECT_EQ(f.label(c.button), s.back() == '%' ? s : words(s.c_str()));
        }
    }
    f.tapOn("SettingClose");
    // This reads the folder through a new store, so a value held only in memory would not pass.
    EXPECT_EQ(f.durable("GameSpeed"), 100) << "made durable when the panel closes";
}

TEST(AssistSettings, AWishForLessMotionIsTheDefaultUntilThePlayerChooses) {
    AssistsOpen f(true);
    EXPECT_EQ(f.label("ShakeButton"), words("settings.off"));
    EXPECT_EQ(f.label("FlashingButton"), words("settings.off"));
    EXPECT_EQ(f.label("VibrationButton"), words("settings.on"));
    EXPECT_EQ(f.label("SpeedButton"), "100%");
    f.tapOn("ShakeButton");  // from off, the next choice: full shake
    EXPECT_EQ(f.store->getInt("ScreenShake"), 100);
    EXPECT_EQ(f.label("ShakeButton"), words("settings.on"));
    EXPECT_EQ(assists::Current().shakePercent, 100) << "the player's choice holds from now on";
    EXPECT_TRUE(assists::Current().reducedFlashing) << "an unchosen one still follows the wish";
}

}  // namespace

namespace {

// Stage 2 has its flag set, stage 1 has no flag at all and stage 3 has a saved 0; the last two
// must look the same.
TEST(AssistSettings, TheDetailsMarkRecordsHeldByASlowedClear) {
    const struct {
        int stage;
        bool shown;
    } cases[] = {{2, true}, {1, false}, {3, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stage);
        FrontWorld f;
        f.keeper();
        f.store->setInt("Assisted_Stage2", 1);
        f.store->setInt("Assisted_Stage3", 0);
        f.open("StartScene");
        f.seconds(2.1f);
        f.tapOn("Detail" + std::to_string(c.stage));
        f.seconds(0.5f);
        EXPECT_EQ(f.component<DetailPopUp>("DetailPopUp").assistedMark->activeSelf(), c.shown);
    }
}

}  // namespace
