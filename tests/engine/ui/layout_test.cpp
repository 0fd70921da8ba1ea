// The interface layout: the canvas scales from its reference resolution to the screen, and an
// element's anchored position and its transform agree both ways, across changes of screen size.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/base/log.h"
#include "engine/render/draw_system.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/interface_system.h"
#include "engine/ui/rect_transform.h"
#include "support/test_support.h"

namespace {

using eng::Vec2;

void expectNear(Vec2 got, Vec2 want, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, 1e-3) << what;
    EXPECT_NEAR(got.y, want.y, 1e-3) << what;
}

// A world with a drawing system (no renderer) and one canvas at the root.
struct Screen {
    eng::World world;
    // The layout tests use this system for its screen size, so it needs no renderer. 1280x720 also
    // equals the canvas's default reference resolution, which gives a scale of 1.
    std::shared_ptr<eng::DrawSystem> draw = std::make_shared<eng::DrawSystem>(nullptr, 1280, 720);
    std::shared_ptr<eng::InterfaceSystem> ui = std::make_shared<eng::InterfaceSystem>();
    eng::GameObject* canvasObject;
    eng::Canvas* canvas;

    Screen() {
        world.addSystem(draw);
        world.addSystem(ui);
        canvasObject = &world.createObject("Canvas");
        canvas = &canvasObject->addComponent<eng::Canvas>();
    }
    eng::RectTransform& element(const std::string& name, eng::GameObject* parent = nullptr) {
        auto& obj = world.createObject(name, parent ? parent : canvasObject);
        return obj.addComponent<eng::RectTransform>();
    }
    // Runs the layout pass right after the size change, so callers can check positions without
    // running a whole frame.
    void resize(int w, int h) {
        draw->setScreenSize(w, h);
        ui->layout(world);
    }
};

// The expected scales multiply the two ratios rather than average them: (w / 1280)^(1 - match) *
// (h / 720)^match. At 720x1280 the ratios are 0.5625 and about 1.78; match 0.5 gives the square
// root of their product, 1, where a plain average would give about 1.17. Match 0 follows the width
// alone and match 1 the height alone.
TEST(UiLayout, CanvasScalesBetweenWidthAndHeight) {
    struct Case {
        int w, h;
        float match, scale;
    } cases[] = {
        {1280, 720, 0.5f, 1.0f},    {640, 360, 0.5f, 0.5f},
        {720, 1280, 0.5f, 1.0f},  // half as wide, 1.78 times as tall: they cancel out
        {720, 1280, 0.0f, 0.5625f}, {720, 1280, 1.0f, 1280.0f / 720.0f},
    };
    for (const Case& c : cases) {
        Screen s;
        s.canvas->matchWidthOrHeight = c.match;
        s.resize(c.w, c.h);
        std::string what =
            std::to_string(c.w) + "x" + std::to_string(c.h) + " match " + std::to_string(c.match);
        EXPECT_NEAR(s.canvas->scaleFactor(), c.scale, 1e-4) << what;
        EXPECT_NEAR(s.canvasObject->transform.localScale.x, c.scale, 1e-4) << what;
        expectNear(s.canvasObject->transform.position().xy(), {c.w / 2.0f, c.h / 2.0f}, what);
        // The canvas's size is the screen measured in its own units: 720x1280 at scale 0.5625 is
        // 1280 by about 2275.6.
        expectNear(s.canvas->canvasSize(), {c.w / c.scale, c.h / c.scale}, what);
    }
}

// The expected pixels follow from the anchors: the reference point lies between anchorMin and
// anchorMax at the pivot's fraction, and the anchored position is added to it in canvas units. For
// the top bar that is (640, 720) plus (0, -10), so (640, 710). The size is the span between the
// anchors plus sizeDelta: 1280 - 40 = 1240 wide for the stretched case.
TEST(UiLayout, AnchoredPositionPlacesThePivotInScreenPixels) {
    struct Case {
        const char* what;
        Vec2 anchorMin, anchorMax, pivot, sizeDelta, anchored;
        Vec2 pixels1280, pixels640;  // the pivot's world position at 1280x720 and 640x360
        Vec2 size1280;
    } cases[] = {
        {"bottom-left corner",
         {0, 0},
         {0, 0},
         {0, 0},
         {100, 50},
         {10, 20},
         {10, 20},
         {5, 10},
         {100, 50}},
        {"top-right corner",
         {1, 1},
         {1, 1},
         {1, 1},
         {100, 50},
         {-10, -20},
         {1270, 700},
         {635, 350},
         {100, 50}},
        {"centre",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {100, 100},
         {40, -30},
         {680, 330},
         {340, 165},
         {100, 100}},
        {"stretched with a margin",
         {0, 0},
         {1, 1},
         {0.5f, 0.5f},
         {-40, -40},
         {0, 0},
         {640, 360},
         {320, 180},
         {1240, 680}},
        {"a bar along the top",
         {0, 1},
         {1, 1},
         {0.5f, 1},
         {0, 80},
         {0, -10},
         {640, 710},
         {320, 355},
         {1280, 80}},
    };
    for (const Case& c : cases) {
        Screen s;
        s.resize(1280, 720);
        auto& rect = s.element(c.what);
        rect.anchorMin = c.anchorMin;
        rect.anchorMax = c.anchorMax;
        rect.pivot = c.pivot;
        rect.sizeDelta = c.sizeDelta;
        // Called last because the next check comes before any layout pass: the place has to be
        // worked out here from the anchors, pivot and size set above.
        rect.setAnchoredPosition(c.anchored);
        expectNear(rect.transform().position().xy(), c.pixels1280, c.what);
        expectNear(rect.rectSize(), c.size1280, c.what);
        // Halving the screen halves the scale, so the top-right case's offset of (-10, -20)
        // becomes 5 and 10 pixels, giving (635, 350), while the anchored position keeps its value.
        s.resize(640, 360);
        expectNear(rect.transform().position().xy(), c.pixels640,
                   std::string(c.what) + " after the screen shrank");
        expectNear(rect.anchoredPosition(), c.anchored, c.what);
    }
}

// Game code may write the transform itself, so the layout has to tell such a move from its own
// last placement and adopt it, instead of putting the element back.
TEST(UiLayout, DirectMovesBecomeTheAnchoredPosition) {
    Screen s;
    s.resize(1280, 720);
    auto& rect = s.element("Badge");
    rect.anchorMin = rect.anchorMax = {1, 0};  // pinned to the bottom-right corner
    rect.setAnchoredPosition({-100, 50});
    expectNear(rect.transform().position().xy(), {1180, 50}, "placed");

    rect.transform().setPosition({1000, 300, 0});  // game code moves it in pixels
    // Measured from the corner at (1280, 0): 1000 - 1280 = -280. No layout pass has run since the
    // move, so the getter has to take it into account.
    expectNear(rect.anchoredPosition(), {-280, 300}, "read back at once");
    s.ui->layout(s.world);
    expectNear(rect.transform().position().xy(), {1000, 300}, "a layout pass keeps the move");

    s.resize(640, 360);  // the move is kept relative to the corner, in canvas units
    // At scale 0.5, -280 units are -140 pixels from the new corner at x 640, and 300 units are 150
    // pixels up.
    expectNear(rect.transform().position().xy(), {640 - 140, 150}, "after the screen shrank");
    expectNear(rect.anchoredPosition(), {-280, 300}, "anchored after the screen shrank");
}

TEST(UiLayout, TweensOfWorldYAndLocalMovesAgreeWithTheLayout) {
    Screen s;
    s.resize(640, 360);  // scale 0.5: local units are canvas units, two per pixel
    auto& rect = s.element("Panel");
    rect.setAnchoredPosition({0, 0});
    // A panel slid off the bottom of the screen: world y below 0.
    s.world.tweens().moveY(*rect.gameObject(), -100, 0.5f);
    testing_support::runFrames(s.world, 40);
    expectNear(rect.transform().position().xy(), {320, -100}, "tweened in pixels");
    // From the centre at y 180 down to -100 is -280 pixels, or -560 units at scale 0.5.
    expectNear(rect.anchoredPosition(), {0, -560}, "in canvas units");

    // Moved in its own axes: its parent's scaled units.
    rect.transform().translate({20, 0, 0});
    s.world.frame();
    expectNear(rect.transform().position().xy(), {330, -100}, "twenty canvas units is ten pixels");
}

TEST(UiLayout, ChildrenArePlacedInTheirParentsRectangle) {
    Screen s;
    s.resize(1280, 720);
    auto& panel = s.element("Panel");
    panel.anchorMin = {0, 0};
    panel.anchorMax = {0, 0};
    // With the pivot at the bottom-left, growing the panel leaves that corner at (100, 100) and
    // moves only its top and right edges, so the child's expected shift equals the growth: 200 and
    // 100 pixels.
    panel.pivot = {0, 0};
    panel.sizeDelta = {400, 200};
    panel.setAnchoredPosition({100, 100});
    auto& close = s.element("Close", panel.gameObject());
    close.anchorMin = close.anchorMax = {1, 1};
    close.pivot = {1, 1};
    close.sizeDelta = {40, 40};
    close.setAnchoredPosition({-5, -5});
    expectNear(close.transform().position().xy(), {495, 295}, "top-right of the panel");
    auto corners = close.worldCorners();
    expectNear(corners[0], {455, 255}, "bottom-left corner");
    expectNear(corners[2], {495, 295}, "top-right corner");

    panel.sizeDelta = {600, 300};  // the panel grows; its child follows at the next pass
    s.ui->layout(s.world);
    expectNear(close.transform().position().xy(), {695, 395}, "after the panel grew");
}

TEST(UiLayout, ContainsScreenPointFollowsTurnAndScale) {
    Screen s;
    s.resize(1280, 720);
    auto& rect = s.element("Bar");
    rect.sizeDelta = {200, 20};
    rect.setAnchoredPosition({0, 0});
    EXPECT_TRUE(rect.containsScreenPoint({730, 360}));
    EXPECT_FALSE(rect.containsScreenPoint({640, 400}));
    rect.transform().setLocalEulerAngles({0, 0, 90});  // stood on end
    EXPECT_FALSE(rect.containsScreenPoint({730, 360}));
    EXPECT_TRUE(rect.containsScreenPoint({640, 450}));
    rect.transform().localScale = {0, 0, 0};  // a cover shrunk away covers nothing
    // Even the centre counts as outside: a zero scale has no inverse to bring the point into the
    // element's own axes.
    EXPECT_FALSE(rect.containsScreenPoint({640, 360}));
}

// Match 1 scales by height alone: 720 / 360 = 2. The title hangs from the top edge, so its margin
// of 20 units puts the pivot at 720 - 40 = 680.
TEST(UiLayout, ContentConfiguresElementsByFieldName) {
    testing_support::TempDir dir;
    auto content = testing_support::makeContent(
        dir,
        {{"catalog.yaml", "scenes: {Menu: scenes/Menu.yaml}\n"}, {"scenes/Menu.yaml", R"(objects:
  - name: Canvas
    components:
      - Canvas: {referenceResolution: [640, 360], matchWidthOrHeight: 1}
    children:
      - name: Title
        components:
          - RectTransform: {anchorMin: [0.5, 1], anchorMax: [0.5, 1], pivot: [0.5, 1],
                            sizeDelta: [300, 60], anchoredPosition: [0, -20]}
)"}});
    eng::World world;
    auto draw = std::make_shared<eng::DrawSystem>(nullptr, 1280, 720);
    world.addSystem(draw);
    world.addSystem(std::make_shared<eng::InterfaceSystem>());
    world.setContent(content);
    ASSERT_TRUE(world.loadSceneNow("Menu"));
    auto title = world.find("Title")->getComponent<eng::RectTransform>();
    ASSERT_TRUE(title);
    // Placed while the scene loads, before any frame: scale 2 from 640x360 to 1280x720.
    expectNear(title->transform().position().xy(), {640, 680}, "placed on load");
    expectNear(title->anchoredPosition(), {0, -20}, "anchored");
    expectNear(title->rectSize(), {300, 60}, "size");
}

// The spawn position, in screen pixels, wins over the template's anchoredPosition of (10, 10).
// From the canvas's centre at (320, 180) it is (-220, 20) pixels away, so (-440, 40) units at
// scale 0.5.
TEST(UiLayout, ASpawnedCopyStaysWhereItWasSpawned) {
    testing_support::TempDir dir;
    auto content = testing_support::makeContent(
        dir, {{"catalog.yaml", "scenes: {}\ntemplates: {Popup: templates/Popup.yaml}\n"},
              {"templates/Popup.yaml", R"(objects:
  - name: Popup
    components:
      - RectTransform: {sizeDelta: [200, 100], anchoredPosition: [10, 10]}
    children:
      - name: Label
        components:
          - RectTransform: {anchorMin: [0, 0], anchorMax: [0, 0], anchoredPosition: [20, 30]}
)"}});
    Screen s;
    s.world.setContent(content);
    s.resize(640, 360);  // scale 0.5
    auto popup = s.world.instantiate(eng::TemplateRef{"Popup"}, {100, 200, 0}, {}, s.canvasObject);
    ASSERT_TRUE(popup);
    auto rect = popup->getComponent<eng::RectTransform>();
    expectNear(rect->transform().position().xy(), {100, 200}, "where it was spawned");
    expectNear(rect->anchoredPosition(), {-440, 40}, "anchored from the spawn position");
    s.world.frame();
    expectNear(rect->transform().position().xy(), {100, 200}, "after a frame");
    // Its child keeps the template's place inside it: 20, 30 from its bottom-left corner.
    auto label = popup->child("Label")->getComponent<eng::RectTransform>();
    // The popup is 200x100 units, so 100x50 pixels: its bottom-left corner is at (50, 175), and
    // the label's offset adds 10 and 15.
    expectNear(label->transform().position().xy(), {100 - 50 + 10, 200 - 25 + 15}, "child");
}

TEST(UiLayout, AnElementWithoutARectangleIsReportedOnce) {
    Screen s;
    auto& stray = s.world.createObject("Stray", s.canvasObject);
    stray.addComponent<eng::Image>();
    // Capturing starts after the component is added and before the first frame, so the one report
    // has to come from the frames. Three of them show that it is not repeated each time.
    eng::log::Capture log;
    testing_support::runFrames(s.world, 3);
    EXPECT_EQ(log.count("'Canvas/Stray' has no RectTransform"), 1u) << log.lines().size();
}

}  // namespace
