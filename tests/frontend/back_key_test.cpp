// The Back action (Escape, a phone's Back key) on the front-end screens: on the stage select it
// closes the pop-up on top, and with none open goes back to the title behind the cover; it waits
// for the input gate like a tap; on the title it asks the game to quit.
#include "front_support.h"
#include "frontend/start_scene_manager.h"

namespace {

struct StageSelect : FrontWorld {
    StageSelect() {
        keeper();
        open("StartScene");
        seconds(2.1f);  // the gate opens 2 s in
    }
    void back() {
        world.input().backAction();
        world.frame();
    }
    bool shown(const char* name) {
        eng::GameObject* obj = world.find(name).get();
        return obj && obj->activeInHierarchy();
    }
    bool gate() { return StartSceneManager::Instance()->buttonPlayable; }
    // Shows an object that starts hidden (find looks at shown ones only).
    void show(const char* name) {
        for (const auto& o : world.allObjects())
            if (o->name == name) o->setActive(true);
    }
};

TEST(FrontendBackKey, OnTheStageSelectItClosesThePopUpOnTopFirst) {
    // Each pop-up the stage select opens, and what opens it.
    const struct {
        const char* opener;
        const char* popUp;
    } cases[] = {{"Detail1", "DetailPopUp"},
                 {"Stage2", "UnLockPopUp"},  // a locked stage
                 {"Stage5", "UnLockPopUpEx"},
                 {"SettingButton", "SettingPanel"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.popUp);
        StageSelect s;
        s.tapOn(c.opener);
        s.seconds(0.3f);
        ASSERT_TRUE(s.shown(c.popUp));
        ASSERT_TRUE(s.gate());
        const int cancels = s.plays("SE_CANCEL");
        s.back();
        EXPECT_FALSE(s.gate()) << "closing, as its close button would";
        EXPECT_EQ(s.plays("SE_CANCEL"), cancels + 1);
        s.back();  // while it closes: the gate is shut, so nothing
        s.seconds(0.35f);
        EXPECT_FALSE(s.shown(c.popUp));
        EXPECT_TRUE(s.gate());
        EXPECT_EQ(s.scene(), "StartScene") << "only the pop-up went";
        EXPECT_EQ(s.plays("SE_CANCEL"), cancels + 1);
    }
}

TEST(FrontendBackKey, TwoPopUpsOpenCloseTopmostFirst) {
    // The backdrops keep a second pop-up from opening by taps; shown by hand, the one drawn
    // last (later in the scene) is on top and goes first.
    StageSelect s;
    s.show("DetailPopUp");
    s.show("SettingPanel");
    ASSERT_TRUE(s.shown("DetailPopUp"));
    ASSERT_TRUE(s.shown("SettingPanel"));
    s.seconds(0.3f);
    s.back();
    s.seconds(0.35f);
    EXPECT_FALSE(s.shown("SettingPanel"));
    EXPECT_TRUE(s.shown("DetailPopUp"));
    s.back();
    s.seconds(0.35f);
    EXPECT_FALSE(s.shown("DetailPopUp"));
    EXPECT_EQ(s.scene(), "StartScene");
}

TEST(FrontendBackKey, OnTheStageSelectWithNothingOpenItGoesBackToTheTitle) {
    StageSelect s;
    const int cancels = s.plays("SE_CANCEL");
    s.back();
    EXPECT_FALSE(s.gate()) << "the scene is being left: taps are ignored";
    EXPECT_EQ(s.plays("SE_CANCEL"), cancels + 1);
    s.back();  // a second press while leaving does nothing more
    EXPECT_EQ(s.plays("SE_CANCEL"), cancels + 1);
    s.seconds(0.9f);
    EXPECT_EQ(s.scene(), "StartScene") << "behind the cover, which takes a second";
    s.seconds(0.2f);
    EXPECT_EQ(s.scene(), "TitleScene");
    EXPECT_FALSE(s.world.quitRequested());
}

TEST(FrontendBackKey, WhileTheStageSelectOpensTheKeyWaitsLikeATap) {
    FrontWorld f;
    f.keeper();
    f.open("StartScene");
    f.seconds(1.0f);
    f.world.input().backAction();
    f.seconds(1.5f);
    EXPECT_EQ(f.scene(), "StartScene");
}

TEST(FrontendBackKey, OnTheTitleItQuits) {
    // During the intro and after it alike.
    for (float at : {0.5f, 3.0f}) {
        SCOPED_TRACE(at);
        FrontWorld f;
        f.open("TitleScene");
        f.seconds(at);
        EXPECT_FALSE(f.world.quitRequested());
        f.world.input().backAction();
        f.world.frame();
        EXPECT_TRUE(f.world.quitRequested());
    }
}

TEST(FrontendBackKey, TheStoriesAndTheThankYouScreenIgnoreIt) {
    for (const char* scene : {"OpeningScene", "EndingScene", "ThankYouScene"}) {
        SCOPED_TRACE(scene);
        FrontWorld f;
        f.keeper();
        f.open(scene);
        f.seconds(2.5f);
        f.world.input().backAction();
        f.seconds(1.5f);
        EXPECT_EQ(f.scene(), scene);
        EXPECT_FALSE(f.world.quitRequested());
    }
}

}  // namespace
