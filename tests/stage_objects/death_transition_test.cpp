// The death wipe: TransitionStart puts the panel at startPos and slides it down until it covers
// the screen, TransitionEnd slides it on down and away; it moves per frame, paused or not. The
// game's own wipe template covers the screen and leaves it on every common screen size.
#include "stage_objects/death_transition.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/render/draw_system.h"
#include "engine/scene/scene_builder.h"
#include "engine/ui/canvas.h"
#include "engine/ui/interface_system.h"
#include "engine/ui/rect_transform.h"
#include "stage_scene.h"

namespace {

// A panel whose world y (its bottom edge, in pixels) equals its anchored y on a 1280x720 screen.
const char* kWipe = R"(objects:
  - name: Canvas
    components:
      - Canvas: {referenceResolution: [1280, 720]}
    children:
      - name: DeathTransition
        components:
          - RectTransform: {anchorMin: [0, 0], anchorMax: [1, 0], pivot: [0.5, 0],
                            sizeDelta: [0, 1000], anchoredPosition: [0, -1600]}
          - DeathTransition: {}
)";

struct WipeStage : StageScene {
    eng::GameObject* panel;
    WipeStage() : StageScene(kWipe) {
        world.addSystem(std::make_shared<eng::DrawSystem>(nullptr, 1280, 720));
        world.addSystem(std::make_shared<eng::InterfaceSystem>());
        panel = &obj("DeathTransition");
        frames(1);
    }
    DeathTransition& wipe() { return *panel->getComponent<DeathTransition>(); }
    float y() { return panel->transform.position().y; }
};

TEST(StageObjectsDeathWipe, SlidesInFromStartPosAndStopsJustBelowTheScreensBottom) {
    WipeStage s;
    s.wipe().TransitionStart();
    EXPECT_FLOAT_EQ(s.y(), 1500);
    EXPECT_TRUE(s.wipe().transitionStart);
    s.frames(30);
    EXPECT_FLOAT_EQ(s.y(), 0) << "not yet below 0";
    s.frames(1);
    EXPECT_FLOAT_EQ(s.y(), -50);
    EXPECT_FALSE(s.wipe().transitionStart);
    s.frames(20);
    EXPECT_FLOAT_EQ(s.y(), -50) << "it rests, covering";
}

TEST(StageObjectsDeathWipe, SlidesOutFromWhereItIsUntilBelowEndPos) {
    WipeStage s;
    s.wipe().TransitionStart();
    s.frames(31);
    s.wipe().TransitionEnd();
    s.frames(29);
    EXPECT_FLOAT_EQ(s.y(), -1500) << "not yet below -1500";
    EXPECT_TRUE(s.wipe().transitionEnd);
    s.frames(1);
    EXPECT_FLOAT_EQ(s.y(), -1550);
    EXPECT_FALSE(s.wipe().transitionEnd);
    s.frames(5);
    EXPECT_FLOAT_EQ(s.y(), -1550);
}

TEST(StageObjectsDeathWipe, KeepsMovingPerFrameWhileTheGameIsPaused) {
    WipeStage s;
    s.world.time().timeScale = 0;
    s.wipe().TransitionStart();
    s.frames(10);
    EXPECT_FLOAT_EQ(s.y(), 1000);
}

TEST(StageObjectsDeathWipe, BothPhasesAtOnceTakeTwoStepsAFrame) {
    WipeStage s;
    s.wipe().TransitionStart();
    s.wipe().TransitionEnd();
    s.frames(5);
    EXPECT_FLOAT_EQ(s.y(), 1000);
    // A new start always begins at startPos again; the slide-out goes on alongside.
    s.wipe().TransitionStart();
    EXPECT_FLOAT_EQ(s.y(), 1500);
}

TEST(StageObjectsDeathWipe, AnEndOnAPanelRestingBelowEndPosTakesOneStep) {
    WipeStage s;
    ASSERT_FLOAT_EQ(s.y(), -1600);
    s.wipe().TransitionEnd();
    s.frames(3);
    EXPECT_FLOAT_EQ(s.y(), -1650);
    EXPECT_FALSE(s.wipe().transitionEnd);
}

// The game's wipe (content/templates/DeathTransition.yaml) under a canvas on screens of several
// sizes: hidden at first, covering once slid in, gone again once slid out, in good time for the
// next death (the respawn runs the slide-out 1.5 s before a new wipe can start).
class StageObjectsDeathWipeTemplate : public ::testing::TestWithParam<std::pair<int, int>> {};

TEST_P(StageObjectsDeathWipeTemplate, CoversTheWholeScreenAndLeavesItAgain) {
    auto [w, h] = GetParam();
    eng::World world;
    world.setContent(testing_support::sourceContent());
    world.addSystem(std::make_shared<eng::DrawSystem>(nullptr, w, h));
    world.addSystem(std::make_shared<eng::InterfaceSystem>());
    auto& canvasObj = world.createObject("Canvas");
    canvasObj.addComponent<eng::Canvas>();
    std::shared_ptr<eng::GameObject> panel;
    std::vector<std::string> errors;
    ASSERT_TRUE(eng::buildTemplate(world, *world.content(), "DeathTransition", panel, errors));
    world.adopt(panel, &canvasObj, nullptr);
    testing_support::runFrames(world, 1);
    auto& rect = *panel->getComponent<eng::RectTransform>();
    auto& wipe = *panel->getComponent<DeathTransition>();
    // Corners: bottom-left, top-left, top-right, bottom-right, in pixels.
    EXPECT_LT(rect.worldCorners()[1].y, 0) << "out of sight before any death";

    wipe.TransitionStart();
    EXPECT_GT(rect.worldCorners()[0].y, h) << "it starts above the screen";
    int frames = 0;
    while (wipe.transitionStart && frames < 200) testing_support::runFrames(world, 1), ++frames;
    auto c = rect.worldCorners();
    EXPECT_LE(c[0].y, 0);
    EXPECT_LE(c[0].x, 0);
    EXPECT_GE(c[2].y, h);
    EXPECT_GE(c[2].x, w);
    EXPECT_LE(frames, 60) << "covered within the second before the player is moved back";

    wipe.TransitionEnd();
    frames = 0;
    while (wipe.transitionEnd && frames < 200) testing_support::runFrames(world, 1), ++frames;
    EXPECT_LT(rect.worldCorners()[1].y, 0) << "gone below the screen";
    EXPECT_LE(frames, 90);
}

INSTANTIATE_TEST_SUITE_P(Cases, StageObjectsDeathWipeTemplate,
                         ::testing::Values(std::make_pair(1280, 720), std::make_pair(640, 360),
                                           std::make_pair(2560, 1440), std::make_pair(1024, 768),
                                           std::make_pair(2340, 1080)));

}  // namespace
