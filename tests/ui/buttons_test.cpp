// The buttons of the game scene, pressed with the pointer where the scene puts them: the pause
// menu, the camera view, restart, back to the stage select, next, and the press bounce.
#include <gtest/gtest.h>

#include <string>

#include "engine/base/log.h"
#include "engine/physics/body_components.h"
#include "engine/render/camera.h"
#include "player/move_controller.h"
#include "support/in_game_scene.h"
#include "ui/button_bounce.h"
#include "ui/camera_button.h"
#include "ui/menu_button.h"

namespace {

// The scene change was asked for: the scene opened, or (while it is not yet in the content)
// the load of that name was reported.
bool askedToLoad(const InGameScene& s, const eng::log::Capture& cap, const std::string& scene) {
    return s.world.isSceneOpen(scene) || cap.contains("'" + scene + "'");
}

float timeScale(const InGameScene& s) {
    return s.world.time().timeScale;
}

TEST(UiButtons, ThePauseMenuOpensOnAPressAndClosesOnTheReleaseOfTheNext) {
    InGameScene s;
    s.startPlaying();
    StageManager& f = *s.flow;
    s.press("MenuButton");
    EXPECT_TRUE(f.menuMode);
    EXPECT_FALSE(f.isPlayable);
    EXPECT_TRUE(s.shown("PausePanel"));
    EXPECT_EQ(s.plays("SE_DECIDE"), 1);
    EXPECT_EQ(timeScale(s), 0);
    s.release("MenuButton");
    EXPECT_TRUE(s.shown("PausePanel")) << "the release of the opening press keeps it open";

    s.runSeconds(1);
    const float pausedClock = f.time;
    s.press("MenuButton");
    EXPECT_TRUE(s.shown("PausePanel"));
    s.release("MenuButton");
    EXPECT_FALSE(s.shown("PausePanel"));
    EXPECT_FALSE(f.menuMode);
    EXPECT_EQ(s.plays("SE_CANCEL"), 1);
    EXPECT_EQ(timeScale(s), 0) << "the world waits for play to reopen";
    EXPECT_FALSE(f.isPlayable);
    EXPECT_EQ(f.time, pausedClock);
    s.run(4);
    EXPECT_FALSE(f.isPlayable);
    EXPECT_EQ(timeScale(s), 0);
    s.run(2);  // 0.1 s after the release
    EXPECT_TRUE(f.isPlayable);
    EXPECT_EQ(timeScale(s), 1);
}

TEST(UiButtons, AfterClosingTheWorldAndTheClockWaitForPlayToReopenThenBothRun) {
    for (const char* button : {"MenuButton", "CameraButton"}) {
        SCOPED_TRACE(button);
        InGameScene s;
        s.startPlaying();
        StageManager& f = *s.flow;
        s.tap(button);
        ASSERT_FALSE(f.isPlayable);
        // The ball was in flight when the view opened: it flies on once the world runs.
        s.component<eng::Rigidbody2D>("Player").setVelocity({4, 6});
        s.tap(button);
        const eng::Vec3 at = s.object("Player").transform.position();
        const float clock = f.time;
        int frames = 0;
        for (; frames < 30 && !f.isPlayable; ++frames) {
            EXPECT_EQ(s.object("Player").transform.position(), at) << "frame " << frames;
            EXPECT_EQ(f.time, clock) << "frame " << frames;
            s.run(1);
        }
        EXPECT_EQ(frames, framesFor(0.1f)) << "play reopens 0.1 s after the release";
        ASSERT_TRUE(f.isPlayable);
        EXPECT_EQ(timeScale(s), 1);
        s.run(3);
        EXPECT_NE(s.object("Player").transform.position(), at);
        EXPECT_GT(f.time, clock);
    }
}

TEST(UiButtons, APageOutOfSightPausesAPlayedStageAsTheMenuButtonWould) {
    InGameScene s;
    s.run(1);
    EXPECT_FALSE(PauseWhileAway(s.world)) << "before play opens there is nothing to pause";
    s.startPlaying();
    StageManager& f = *s.flow;
    EXPECT_TRUE(PauseWhileAway(s.world));
    EXPECT_TRUE(f.menuMode);
    EXPECT_TRUE(s.shown("PausePanel"));
    EXPECT_EQ(timeScale(s), 0);
    EXPECT_FALSE(PauseWhileAway(s.world)) << "already paused";
    s.tap("MenuButton");  // the player closes it as usual
    EXPECT_FALSE(s.shown("PausePanel"));
    s.runSeconds(0.1f);
    EXPECT_EQ(timeScale(s), 1);
}

// The Back action (Escape, a phone's Back key) in a stage: it opens the pause menu while
// playing, closes it again, and leaves the camera view, each as the button would, the clock
// held meanwhile; in the stage's own sequences and the moment play takes to reopen it does
// nothing.
TEST(UiButtons, TheBackKeyOpensAndClosesThePauseMenuAndLeavesTheCameraView) {
    auto back = [](InGameScene& s) {
        s.world.input().backAction();
        s.run(1);
    };
    InGameScene s;
    StageManager& f = *s.flow;
    s.run(100);  // the lead-in keeps the buttons off
    back(s);
    EXPECT_FALSE(f.menuMode);
    EXPECT_FALSE(s.shown("PausePanel"));

    s.startPlaying();
    back(s);
    EXPECT_TRUE(f.menuMode);
    EXPECT_TRUE(s.shown("PausePanel"));
    EXPECT_EQ(timeScale(s), 0);
    EXPECT_EQ(s.plays("SE_DECIDE"), 1);
    const float clock = f.time;
    s.runSeconds(2);
    EXPECT_EQ(f.time, clock) << "paused";
    back(s);
    EXPECT_FALSE(f.menuMode);
    EXPECT_FALSE(s.shown("PausePanel"));
    EXPECT_EQ(s.plays("SE_CANCEL"), 1);
    back(s);  // while play reopens: nothing, not a second close
    EXPECT_EQ(s.plays("SE_CANCEL"), 1);
    EXPECT_FALSE(s.shown("PausePanel"));
    s.runSeconds(0.1f);
    EXPECT_TRUE(f.isPlayable);
    EXPECT_EQ(timeScale(s), 1);

    s.tap("CameraButton");
    ASSERT_TRUE(f.cameraMode);
    back(s);
    EXPECT_FALSE(f.cameraMode) << "the camera view is left";
    EXPECT_TRUE(s.shown("HUD"));
    EXPECT_FALSE(f.menuMode) << "and the pause menu does not open in its place";
    s.runSeconds(0.1f);
    EXPECT_TRUE(f.isPlayable);
    EXPECT_GT(f.time, clock);
}

TEST(UiButtons, APressWhileTheButtonsAreOffOnlyAnimatesTheButton) {
    InGameScene s;
    s.run(100);  // the cover is gone; the lead-in still keeps the buttons off
    ASSERT_FALSE(s.flow->buttonPlayable);
    s.press("MenuButton");
    s.runSeconds(0.1f);
    EXPECT_FALSE(s.flow->menuMode);
    EXPECT_FALSE(s.shown("PausePanel"));
    EXPECT_EQ(timeScale(s), 1);
    EXPECT_NEAR(s.object("MenuButton").transform.localScale.x, 0.8f, 1e-4);
    s.release("MenuButton");
    s.runSeconds(0.1f);
    EXPECT_NEAR(s.object("MenuButton").transform.localScale.x, 1, 1e-4);
    EXPECT_EQ(s.plays("SE_CANCEL"), 0);
}

TEST(UiButtons, TheCameraViewSwapsTheHudAndTheSpriteForTheWideCamera) {
    InGameScene s;
    s.startPlaying();
    StageManager& f = *s.flow;
    s.press("CameraButton");
    s.release("CameraButton");
    EXPECT_TRUE(f.cameraMode);
    EXPECT_FALSE(f.isPlayable);
    EXPECT_EQ(timeScale(s), 0);
    EXPECT_FALSE(s.shown("HUD"));
    EXPECT_FALSE(s.shown("PlayerIcon"));
    EXPECT_TRUE(s.shown("PlayerCamera"));
    EXPECT_TRUE(s.shown("CameraPanel"));
    EXPECT_EQ(s.world.findObjectOfType<eng::Camera>()->gameObject()->name, "PlayerCamera");
    EXPECT_EQ(s.plays("SE_DECIDE"), 1);

    s.tap("CameraButton");
    EXPECT_FALSE(f.cameraMode);
    EXPECT_TRUE(s.shown("HUD"));
    EXPECT_TRUE(s.shown("PlayerIcon"));
    EXPECT_FALSE(s.shown("PlayerCamera"));
    EXPECT_FALSE(s.shown("CameraPanel"));
    EXPECT_EQ(s.world.findObjectOfType<eng::Camera>()->gameObject()->name, "Main Camera");
    EXPECT_EQ(s.plays("SE_CANCEL"), 1);
    s.runSeconds(0.1f);
    EXPECT_TRUE(f.isPlayable);
    EXPECT_EQ(timeScale(s), 1);
}

TEST(UiButtons, TheCameraViewDoesNotOpenOverThePauseMenu) {
    InGameScene s;
    s.startPlaying();
    StageManager& f = *s.flow;
    s.press("MenuButton");
    s.release("MenuButton");
    s.tap("CameraButton");  // under the menu's backdrop
    EXPECT_FALSE(f.cameraMode);
    EXPECT_TRUE(f.menuMode);
    EXPECT_EQ(timeScale(s), 0);

    // Asked directly, the camera button refuses to open while the menu's mode is set, and its
    // closing steps run whenever play is closed but the buttons are on.
    auto& camera = s.component<CameraButton>("CameraButton");
    camera.OnPointerDown();
    camera.OnPointerUp();
    EXPECT_FALSE(f.cameraMode);
    EXPECT_EQ(s.plays("SE_CANCEL"), 1);
    s.runSeconds(0.1f);
    EXPECT_EQ(timeScale(s), 1);
}

TEST(UiButtons, TheContinueButtonClosesTheMenuAsTheMenuButtonDoes) {
    InGameScene s;
    s.startPlaying();
    s.tap("MenuButton");
    s.tap("ContinueButton");
    EXPECT_FALSE(s.shown("PausePanel"));
    EXPECT_FALSE(s.flow->menuMode);
    s.runSeconds(0.1f);
    EXPECT_TRUE(s.flow->isPlayable);
    EXPECT_EQ(timeScale(s), 1);
}

TEST(UiButtons, ARestartFromThePauseMenuEndsTheMenusMode) {
    InGameScene s;
    s.startPlaying();
    StageManager& f = *s.flow;
    f.coin = 4;
    s.tap("MenuButton");
    s.tap("PauseRestartButton");
    EXPECT_FALSE(s.shown("PausePanel"));
    EXPECT_FALSE(f.menuMode);
    EXPECT_EQ(timeScale(s), 1);
    EXPECT_EQ(s.plays("SE_DECIDE"), 2);
    EXPECT_EQ(s.plays("SE_RESPAWN"), 1);
    s.runSeconds(1 + InGameScene::kLeadIn);
    EXPECT_EQ(f.coin, 0);
    ASSERT_TRUE(f.isPlayable);
    s.press("CameraButton");
    EXPECT_TRUE(f.cameraMode) << "the camera button works in the restarted attempt";
}

TEST(UiButtons, BackToTheStageSelectRunsEvenFromThePausedGame) {
    InGameScene s;
    s.startPlaying();
    s.tap("MenuButton");
    eng::log::Capture cap;
    s.tap("PauseSelectButton");
    EXPECT_EQ(timeScale(s), 1);
    EXPECT_EQ(s.plays("SE_DECIDE"), 2);
    EXPECT_EQ(s.plays("SE_RESPAWN"), 1);
    EXPECT_TRUE(s.shown("Cover"));
    s.runSeconds(0.95f);
    EXPECT_FALSE(askedToLoad(s, cap, "StartScene"));
    s.runSeconds(0.1f);
    EXPECT_TRUE(askedToLoad(s, cap, "StartScene"));
}

TEST(UiButtons, TheNextButtonLeadsToTheEndingAfterStageFourElseToTheThanks) {
    struct Case {
        int stage;
        const char* scene;
    } cases[] = {{4, "EndingScene"}, {5, "ThankYouScene"}};
    for (const Case& c : cases) {
        InGameScene s;
        s.startPlaying();
        s.flow->stage = c.stage;
        s.flow->StageEnd();
        for (int i = 0; i < 600 && !s.shown("ResultNextButton"); ++i) s.run(1);
        ASSERT_TRUE(s.shown("ResultNextButton"));
        eng::log::Capture cap;
        s.tap("ResultNextButton");
        EXPECT_EQ(s.plays("SE_DECIDE"), 1);
        s.runSeconds(1);
        EXPECT_TRUE(askedToLoad(s, cap, c.scene)) << c.stage;
        EXPECT_FALSE(askedToLoad(s, cap, c.stage == 4 ? "ThankYouScene" : "EndingScene"));
    }
}

TEST(UiButtons, TheBounceShrinksWhilePressedAlsoInThePausedGame) {
    InGameScene s;
    s.run(1);
    s.world.time().timeScale = 0;
    auto& bounce = s.component<ButtonBounce>("PauseRestartButton");
    eng::GameObject& button = s.object("PauseRestartButton");
    bounce.OnPointerDown();
    s.runSeconds(bounce.bounceSpeed / 2);
    EXPECT_GT(button.transform.localScale.x, 0.8f);
    EXPECT_LT(button.transform.localScale.x, 1);
    s.runSeconds(bounce.bounceSpeed / 2);
    EXPECT_NEAR(button.transform.localScale.x, bounce.bounceSize, 1e-4);
    bounce.OnPointerUp();
    s.runSeconds(bounce.bounceSpeed);
    EXPECT_NEAR(button.transform.localScale.x, 1, 1e-4);
}

}  // namespace

// A tap on the pause button while the death screen shows, at any moment of it: once the ball is
// back, the game takes input again (a press charges a launch) and nothing is left paused.
TEST(UiButtons, APauseTapDuringTheDeathScreenNeverLeavesTheInputDead) {
    for (int framesAfterDeath : {2, 30, 70, 120, 148, 155}) {
        SCOPED_TRACE(framesAfterDeath);
        InGameScene s;
        s.startPlaying();
        s.flow->Respawn();
        s.run(framesAfterDeath);
        s.tap("MenuButton");
        s.runSeconds(3);                            // the respawn is over
        if (s.flow->menuMode) s.tap("MenuButton");  // a pause it opened closes as usual
        s.runSeconds(0.5f);
        EXPECT_TRUE(s.flow->isPlayable);
        EXPECT_EQ(timeScale(s), 1);
        EXPECT_FALSE(s.shown("PausePanel"));
        auto mc = s.world.find("Player")->getComponent<MoveController>();
        s.world.input().pointerDown({400, 300});
        s.run(2);
        EXPECT_TRUE(mc->isCharging) << "a press charges again";
        s.world.input().pointerUp({400, 300});
        s.run(1);
    }
}
