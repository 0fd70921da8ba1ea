// The story scenes: pages turn on a tap once their marker shows, never earlier and never
// queued; the first part is told over the picture, the second over the closed cover; after the
// last page the story counts as watched (durably, at once) and the game moves on a second later.
// The replay buttons of the settings panel bring either story back.
#include "core/fade_panel.h"
#include "engine/ui/canvas_group.h"
#include "front_support.h"
#include "frontend/scenario_teller.h"

namespace {

struct Story : FrontWorld {
    ScenarioTeller* teller = nullptr;
    explicit Story(const char* scene) {
        keeper();
        open(scene);
        teller = &component<ScenarioTeller>("ScenarioTeller");
    }
    void tap() { tapAt(centre()); }  // pressed in the first of its two frames
    bool shown(const char* name) { return static_cast<bool>(world.find(name)); }
    std::string page(const char* text) { return component<eng::Text>(text).text; }
};

TEST(FrontendStory, PagesTurnOnlyWhenTheirMarkerShows) {
    Story s("OpeningScene");
    s.teller->strList_1 = {"one", "two"};
    s.teller->strList_2 = {"three"};
    s.teller->textIntervalTime_1 = 0.5f;
    s.teller->textIntervalTime_2 = 0.25f;

    s.frames(60);
    EXPECT_EQ(s.object("Cover").transform.localScale, eng::Vec3(1, 1, 1)) << "covered 1 s";
    s.frames(61);
    EXPECT_EQ(s.plays("BGM"), 1) << "music 2 s in";
    EXPECT_FALSE(s.shown("Cover")) << "uncovered";
    s.frames(120);
    EXPECT_NEAR(s.component<eng::CanvasGroup>("BlackImage").alpha, 1, 1e-6) << "dimmed";
    EXPECT_TRUE(s.shown("Text1"));
    EXPECT_EQ(s.page("Text1"), "one");
    EXPECT_FALSE(s.shown("NextPage1"));
    s.tap();
    EXPECT_EQ(s.plays("SE_DECIDE"), 0) << "before its marker, a tap does nothing";
    EXPECT_EQ(s.page("Text1"), "one");

    s.frames(28);  // textIntervalTime_1 after the first page
    EXPECT_TRUE(s.shown("NextPage1"));
    ASSERT_TRUE(s.teller->playable);
    s.tap();
    EXPECT_EQ(s.plays("SE_DECIDE"), 1);
    EXPECT_FALSE(s.shown("Text1"));
    EXPECT_FALSE(s.shown("NextPage1"));
    s.frames(13);
    s.tap();  // while the page turns: ignored, not kept for later
    EXPECT_TRUE(s.shown("Text1")) << "textIntervalTime_2 after the tap";
    EXPECT_EQ(s.page("Text1"), "two");
    EXPECT_FALSE(s.shown("NextPage1"));
    s.frames(28);
    EXPECT_FALSE(s.teller->playable);
    s.frames(1);
    EXPECT_TRUE(s.teller->playable) << "textIntervalTime_1 + textIntervalTime_2 after the tap";
    EXPECT_TRUE(s.shown("NextPage1"));
    EXPECT_EQ(s.plays("SE_DECIDE"), 1);

    s.tap();  // the last page of the first part: the second part follows
    EXPECT_EQ(s.plays("SE_DECIDE"), 2);
    EXPECT_FALSE(s.shown("Text1"));
    s.frames(59);
    EXPECT_TRUE(s.shown("Cover")) << "the cover closes 1 s after the tap";
    s.frames(120);
    EXPECT_TRUE(s.shown("Text2")) << "over the full cover, 2 s later";
    EXPECT_EQ(s.page("Text2"), "three");
    EXPECT_EQ(s.object("Cover").transform.localScale, eng::Vec3(1, 1, 1));
    EXPECT_FALSE(s.teller->playable);
    s.frames(15);
    EXPECT_TRUE(s.teller->playable) << "textIntervalTime_2 after the part's first page";
    EXPECT_TRUE(s.shown("NextPage2"));
}

TEST(FrontendStory, AToldStoryCountsAsWatchedAndMovesOn) {
    const struct {
        const char* scene;
        const char* key;
        const char* next;
    } cases[] = {{"OpeningScene", "OpeningViewed", "StartScene"},
                 {"EndingScene", "EndingViewed", "TitleScene"}};
    for (const auto& c : cases) {
        Story s(c.scene);
        GameManager& gm = s.keeper();
        size_t pages = s.teller->strList_1.size() + s.teller->strList_2.size();
        ASSERT_GE(s.teller->strList_1.size(), 1u) << c.scene;
        ASSERT_GE(s.teller->strList_2.size(), 1u) << c.scene;
        for (size_t turned = 0; turned < pages; ++turned) {
            for (int guard = 0; !s.teller->playable && guard < 600; ++guard) s.frames(1);
            ASSERT_TRUE(s.teller->playable) << c.scene << ", page " << turned;
            EXPECT_EQ(s.durable(c.key), 0) << "not before the last page";
            s.tap();
        }
        EXPECT_EQ(s.plays("SE_DECIDE"), static_cast<int>(pages)) << "once for every page";
        EXPECT_EQ(s.store->getInt(c.key), 1);
        EXPECT_EQ(s.durable(c.key), 1) << "durable at the last tap";
        EXPECT_TRUE(std::string(c.key) == "OpeningViewed" ? gm.openingViewed : gm.endingViewed);
        s.frames(58);
        EXPECT_EQ(s.scene(), c.scene);
        s.frames(1);
        EXPECT_EQ(s.scene(), c.next) << "1 s after the last tap";
    }
}

TEST(FrontendStory, TheReplayButtonsBringTheStoriesBack) {
    const struct {
        const char* button;
        const char* scene;
    } cases[] = {{"OpeningButton", "OpeningScene"}, {"EndingButton", "EndingScene"}};
    for (const auto& c : cases) {
        FrontWorld f;
        f.keeper().endingViewed = true;
        f.open("StartScene");
        f.seconds(2.1f);
        f.tapOn("SettingButton");
        f.seconds(0.3f);
        f.tapOn(c.button);
        EXPECT_EQ(f.plays("SE_DECIDE"), 2);
        f.frames(8);
        f.tapOn(c.button);  // answered again, a second replay under way
        EXPECT_EQ(f.plays("SE_DECIDE"), 3);
        f.tapOn("SettingClose");
        EXPECT_EQ(f.plays("SE_CANCEL"), 0) << "the panel stays while the story loads";
        f.frames(65);
        EXPECT_EQ(f.scene(), "StartScene");
        f.frames(1);
        EXPECT_EQ(f.scene(), c.scene) << "1.3 s after the first tap";
    }
}

}  // namespace
