// The language setting: which language a run speaks (the command line's, the saved one, the
// system's), the settings panel's language button switching every text at once, and the choice
// saved under its own key, which a fresh save does not write.
#include "core/language.h"

#include <cstdlib>

#include "engine/content/text_table.h"
#include "engine/platform/locale.h"
#include "front_support.h"

namespace {

// Puts back what a test changed: Japanese shown, no language for the run, the system's locale.
struct LanguageGuard {
    ~LanguageGuard() {
        language::setForThisRun(std::nullopt);
        language::show(language::Japanese);
        unsetenv("LC_ALL");
    }
};

TEST(Language, TheCommandLineThenTheSaveThenTheSystemDecide) {
    using language::English;
    using language::Japanese;
    const struct {
        std::optional<language::Code> forThisRun;
        std::optional<int> saved;
        const char* locale;
        language::Code spoken;
    } cases[] = {
        {std::nullopt, std::nullopt, "en_US.UTF-8", English},  // nothing saved: the system's
        {std::nullopt, std::nullopt, "ja_JP.UTF-8", Japanese},
        {std::nullopt, std::nullopt, "fr_FR.UTF-8", Japanese},  // not English: Japanese
        {std::nullopt, std::nullopt, "", Japanese},
        {std::nullopt, 0, "en_GB", Japanese},  // a saved choice wins over the system
        {std::nullopt, 1, "ja_JP", English},
        {std::nullopt, 7, "en_US", Japanese},  // anything saved but English reads as Japanese
        {Japanese, 1, "en_US", Japanese},      // the command line wins over both
        {English, 0, "ja_JP", English},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " saved " +
                     (c.saved ? std::to_string(*c.saved) : "none"));
        EXPECT_EQ(language::choose(c.forThisRun, c.saved, c.locale), c.spoken);
    }
}

TEST(Language, ALocaleIsEnglishOnlyWhenItsLanguageIsEnglish) {
    const struct {
        const char* locale;
        language::Code spoken;
    } cases[] = {{"en", language::English},          {"en_US.UTF-8", language::English},
                 {"en-GB", language::English},       {"en@euro", language::English},
                 {"en.UTF-8", language::English},    {"ja_JP.UTF-8", language::Japanese},
                 {"C", language::Japanese},          {"C.UTF-8", language::Japanese},
                 {"POSIX", language::Japanese},      {"eng", language::Japanese},
                 {"english", language::Japanese},    {"", language::Japanese},
                 {"de_DE.UTF-8", language::Japanese}};
    for (const auto& c : cases) EXPECT_EQ(language::fromLocale(c.locale), c.spoken) << c.locale;
}

TEST(Language, TheEnvironmentNamesItsLocaleInPosixOrder) {
    const struct {
        const char *all, *messages, *lang, *named;
    } cases[] = {
        {"en_US.UTF-8", "ja_JP.UTF-8", "ja_JP.UTF-8", "en_US.UTF-8"},  // LC_ALL first
        {"", "en_GB.UTF-8", "ja_JP.UTF-8", "en_GB.UTF-8"},             // then LC_MESSAGES
        {"", "", "ja_JP.UTF-8", "ja_JP.UTF-8"},                        // then LANG
        {"", "", "", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(eng::platform::messagesLocale(c.all, c.messages, c.lang), c.named) << c.named;
}

// Stage select, started on a save as given, with the settings panel open.
struct LanguageWorld : FrontWorld {
    LanguageGuard guard;
    void openSettings() {
        open("StartScene");
        seconds(2.1f);
        tapOn("SettingButton");
        seconds(0.3f);
    }
    std::string shown(const char* name) { return component<eng::Text>(name).text; }
};

TEST(Language, AFreshSaveWritesNoLanguageAndSpeaksTheSystems) {
    for (const char* locale : {"en_US.UTF-8", "ja_JP.UTF-8"}) {
        SCOPED_TRACE(locale);
        LanguageWorld f;
        setenv("LC_ALL", locale, 1);
        GameManager& gm = f.keeper();
        const bool english = std::string(locale).rfind("en", 0) == 0;
        EXPECT_FALSE(f.store->hasKey(language::kSaveKey)) << "not part of the fresh set";
        EXPECT_EQ(gm.spokenLanguage, english ? language::English : language::Japanese);
        EXPECT_EQ(eng::TextTable::instance().language(), english ? "en" : "ja");
        f.seconds(4);  // the title's intro, then its tap line
        EXPECT_EQ(f.shown("TapText"), english ? "Tap to start" : "タップして スタート");
    }
}

TEST(Language, TheButtonSwitchesEveryTextAtOnceAndSavesTheChoice) {
    LanguageWorld f;
    f.keeper();
    f.store->flush();
    f.openSettings();
    ASSERT_EQ(f.shown("SettingTitle"), "せってい");
    ASSERT_EQ(f.shown("LanguageText"), "日本語");
    const int decides = f.plays("SE_DECIDE");
    f.tapOn("LanguageButton");
    EXPECT_EQ(f.plays("SE_DECIDE"), decides + 1);
    // The frame of the tap already shows English: the panel, the screen behind it, and the
    // operation type the panel sets from code.
    EXPECT_EQ(f.shown("SettingTitle"), "Settings");
    EXPECT_EQ(f.shown("LanguageText"), "English");
    EXPECT_EQ(f.shown("OperationTypeText"), "Normal");
    EXPECT_EQ(f.store->getInt(language::kSaveKey), language::English) << "written at once";
    EXPECT_FALSE(eng::Store().hasKey(language::kSaveKey));
    EXPECT_EQ(f.durable(language::kSaveKey), 0) << "durable only when the panel closes";
    f.tapOn("OperationButton");
    f.frames(1);
    EXPECT_EQ(f.shown("OperationTypeText"), "Slingshot");
    f.tapOn("SettingClose");
    EXPECT_EQ(f.durable(language::kSaveKey), language::English);
    f.seconds(0.5f);
    // A pop-up hidden while the language changed speaks it once it shows.
    f.tapOn("Stage2");
    f.seconds(0.5f);
    EXPECT_EQ(f.shown("UnLockTitle"), "Not open yet");
}

TEST(Language, TheNextStartReadsTheChoiceBack) {
    LanguageWorld f;
    f.store->setInt("ExistData", 1);
    f.store->setInt(language::kSaveKey, language::English);
    EXPECT_EQ(f.keeper().spokenLanguage, language::English);
    EXPECT_EQ(eng::TextTable::instance().language(), "en");
}

TEST(Language, ALanguageForTheRunIsSpokenButNotSaved) {
    LanguageWorld f;
    f.store->setInt("ExistData", 1);
    f.store->setInt(language::kSaveKey, language::Japanese);
    language::setForThisRun(language::English);
    GameManager& gm = f.keeper();
    EXPECT_EQ(gm.spokenLanguage, language::English);
    EXPECT_EQ(eng::TextTable::instance().language(), "en");
    EXPECT_EQ(f.store->getInt(language::kSaveKey), language::Japanese);
}

}  // namespace
