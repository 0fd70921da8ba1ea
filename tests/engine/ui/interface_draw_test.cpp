// The interface drawn on a headless display and read back: above the world, siblings in scene
// order, a lifted subtree above its later siblings, group alpha, the press tint, a cover that
// shrinks away, and text (Japanese too) placed by its alignment.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/platform/display.h"
#include "engine/render/camera.h"
#include "engine/render/draw_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/interface_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_control.h"
#include "support/screenshot.h"
#include "support/test_support.h"

namespace {

using eng::Rgba;
using eng::Vec2;

using testing_support::Rgb;
using testing_support::Shot;
constexpr Rgb kRed{255, 0, 0}, kBlue{0, 0, 255}, kBlack{0, 0, 0}, kWhite{255, 255, 255};

// Compares each channel with a little slack, because half of 255 is 127.5 and a blend may round it
// either way.
bool near(Rgb c, Rgb want, int tolerance = 3) {
    return std::abs(c.r - want.r) <= tolerance && std::abs(c.g - want.g) <= tolerance &&
           std::abs(c.b - want.b) <= tolerance;
}

// A 320x180 headless screen, black, with a canvas whose reference resolution is the screen's.
struct Screen {
    // Members are destroyed in reverse order, so the display, declared first, outlives the drawing
    // system, which was given a raw pointer to its renderer.
    eng::platform::Display display;
    eng::World world;
    std::shared_ptr<eng::DrawSystem> draw;
    eng::GameObject* canvas;

    Screen() {
        // An ASSERT macro returns from the function it stands in, which a constructor does not
        // allow, so a failed open is recorded and the set-up goes on.
        EXPECT_TRUE(display.open({.width = 320, .height = 180, .headless = true}));
        draw = std::make_shared<eng::DrawSystem>(&display.renderer(), 320, 180);
        world.addSystem(draw);
        world.addSystem(std::make_shared<eng::InterfaceSystem>());
        world.createObject("Main Camera").addComponent<eng::Camera>().backgroundColor =
            Rgba::black();
        canvas = &addCanvas("Canvas", 0);
    }
    // Reference resolution and screen are the same size, so one canvas unit is one pixel and the
    // tests can turn positions straight into sample points.
    eng::GameObject& addCanvas(const std::string& name, int sortingOrder) {
        auto& obj = world.createObject(name);
        auto& c = obj.addComponent<eng::Canvas>();
        c.referenceResolution = {320, 180};
        c.sortingOrder = sortingOrder;
        return obj;
    }
    // A square image of `size` whose centre is `at` pixels from the screen's centre.
    eng::GameObject& image(const std::string& name, Vec2 at, float size, Rgba colour,
                           eng::GameObject* parent = nullptr) {
        auto& obj = world.createObject(name, parent ? parent : canvas);
        auto& rect = obj.addComponent<eng::RectTransform>();
        rect.sizeDelta = {size, size};
        // With the default centred anchors, an offset of -20 lands at x 160 - 20 = 140, and a size
        // of 60 spreads that to x 110..170.
        rect.setAnchoredPosition(at);
        obj.addComponent<eng::Image>().color = colour;
        return obj;
    }
};

// A covers x 110..170 and B 150..210, so x 160 lies in the overlap and shows which is on top,
// while x 120 and x 200 each lie in one square only.
TEST(UiDraw, SiblingsInSceneOrderAndALiftedSubtreeAboveThem) {
    Screen s;
    auto& a = s.image("A", {-20, 0}, 60, {1, 0, 0, 1});
    s.image("B", {20, 0}, 60, {0, 0, 1, 1});
    s.world.frame();
    {
        Shot shot(s.display);
        EXPECT_EQ(shot.at(160, 90), kBlue) << "the later sibling draws above";
        EXPECT_EQ(shot.at(160 - 40, 90), kRed);
    }
    auto& lift = a.addComponent<eng::Canvas>();
    // The nested canvas takes A out of the sibling order: its order of 1 is compared with the root
    // canvas's 0, where B stays.
    lift.overrideSorting = true;
    lift.sortingOrder = 1;
    s.world.frame();
    Shot shot(s.display);
    EXPECT_EQ(shot.at(160, 90), kRed) << "lifted above its later sibling";
    EXPECT_EQ(shot.at(160 + 40, 90), kBlue);
}

// Along the middle row Under spans x 110..190, Panel 140..180 and Over 150..190, so the samples at
// 175, 145 and 115 peel off one canvas at a time. Under is created last, yet its order of 0 puts
// it beneath the other two.
TEST(UiDraw, CanvasesDrawAboveTheWorldInSortingOrder) {
    Screen s;
    auto& block = s.world.createObject("Block").addComponent<eng::SpriteRenderer>();
    block.size = {100, 100};
    // Far above the canvases' orders of 0 to 2, to show that a sprite's order does not compete
    // with theirs.
    block.sortingOrder = 1000;
    block.color = {0, 1, 0, 1};
    s.image("Panel", {0, 0}, 40, {1, 0, 0, 1});
    auto& top = s.addCanvas("Top", 2);
    s.canvas->getComponent<eng::Canvas>()->sortingOrder = 1;
    s.image("Over", {10, 0}, 40, {0, 0, 1, 1}, &top);
    // Made first in the scene, but its sorting order puts it below both.
    auto& under = s.addCanvas("Under", 0);
    s.image("Hidden Below", {-10, 0}, 80, {1, 1, 1, 1}, &under);
    s.world.frame();
    Shot shot(s.display);
    EXPECT_EQ(shot.at(160 + 15, 90), kBlue) << "canvas with the higher order on top";
    EXPECT_EQ(shot.at(160 - 15, 90), kRed);
    EXPECT_EQ(shot.at(160 - 45, 90), kWhite) << "the lowest canvas, still above the world";
    EXPECT_EQ(shot.at(10, 10), (Rgb{0, 255, 0})) << "the world beneath";
}

TEST(UiDraw, GroupAlphaPressTintAndACoverScaledAway) {
    Screen s;
    auto& popup = s.world.createObject("Popup", s.canvas);
    popup.addComponent<eng::RectTransform>();
    popup.addComponent<eng::CanvasGroup>().alpha = 0.5f;
    s.image("Faded", {-100, 0}, 40, {1, 1, 1, 1}, &popup);
    auto& button = s.image("Button", {0, 0}, 40, {1, 1, 1, 1});
    button.addComponent<eng::UIControl>().pressedTint = {0.5f, 0.5f, 0.5f, 1};
    auto& cover = s.image("Cover", {100, 0}, 40, {1, 1, 1, 1});

    s.world.input().pointerDown({160, 90});
    s.world.frame();
    {
        Shot shot(s.display);
        EXPECT_TRUE(near(shot.at(60, 90), {128, 128, 128})) << shot.at(60, 90);
        EXPECT_TRUE(near(shot.at(160, 90), {128, 128, 128})) << "pressed: " << shot.at(160, 90);
        EXPECT_EQ(shot.at(260, 90), kWhite);
    }
    s.world.input().pointerUp({160, 90});
    s.world.tweens().scaleTo(cover, {0, 0, 0}, 0.1f);
    // The ten frames have to outlast the 0.1 second tween as well as deliver the release.
    testing_support::runFrames(s.world, 10);
    Shot shot(s.display);
    EXPECT_EQ(shot.at(160, 90), kWhite) << "released";
    // The region leaves 20 pixels round the cover's old square, x 240..280 and y 70..110, so a
    // shrunken remnant would be counted too.
    EXPECT_EQ(shot.countOther(220, 50, 300, 130, kBlack), 0) << "the cover vanished";
}

TEST(UiDraw, TextSitsWhereItsAlignmentSaysAndJapaneseDraws) {
    Screen s;
    auto& box = s.world.createObject("Label", s.canvas);
    auto& rect = box.addComponent<eng::RectTransform>();
    rect.sizeDelta = {200, 100};  // x 60..260, y 40..140
    rect.setAnchoredPosition({0, 0});
    auto& text = box.addComponent<eng::Text>();
    // No font is chosen, so the default one has to supply the kana.
    text.text = "ノーマル";
    text.fontSize = 24;
    text.alignment = eng::TextAnchor::UpperLeft;
    s.world.frame();
    {
        Shot shot(s.display);
        // Rows count upwards here, so y 110..140 is the top of the box. More than 40 lit pixels
        // shows that glyphs were drawn without fixing their shapes.
        EXPECT_GT(shot.countOther(60, 110, 160, 140, kBlack), 40) << "kana in the upper left";
        EXPECT_EQ(shot.countOther(0, 0, 320, 105, kBlack), 0) << "nothing lower down";
        EXPECT_EQ(shot.countOther(0, 0, 58, 180, kBlack), 0) << "nothing left of the box";
    }
    text.alignment = eng::TextAnchor::LowerRight;
    s.world.frame();
    Shot shot(s.display);
    EXPECT_GT(shot.countOther(160, 40, 260, 70, kBlack), 40) << "in the lower right";
    EXPECT_EQ(shot.countOther(0, 75, 320, 180, kBlack), 0) << "nothing higher up";
    EXPECT_EQ(shot.countOther(262, 0, 320, 180, kBlack), 0) << "nothing right of the box";
}

}  // namespace
