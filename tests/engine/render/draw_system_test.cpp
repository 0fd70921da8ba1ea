// A frame drawn through the DrawSystem on a headless display and read back from a screenshot:
// world sprites placed by the camera on screens of different shapes without stretching, drawing
// order, world text, and what comes above the world.
#include "engine/render/draw_system.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>

#include "engine/base/log.h"
#include "engine/platform/display.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/text_mesh.h"
#include "engine/scene/world.h"
#include "engine/ui/interface_system.h"
#include "support/screenshot.h"
#include "support/test_support.h"

namespace {

using eng::Rgba;
using eng::Vec2;

using testing_support::Rgb;
using testing_support::Shot;
constexpr Rgb kRed{255, 0, 0}, kBlue{0, 0, 255}, kGreen{0, 255, 0}, kYellow{255, 255, 0},
    kGrey{32, 32, 32};
// The same grey as kGrey, given as fractions so that it reads back as exactly 32 per channel. A
// pixel that is not kGrey was therefore drawn by something other than the background.
const Rgba kBackground{32 / 255.0f, 32 / 255.0f, 32 / 255.0f, 1};

// A headless screen with a world and a camera.
struct Stage {
    // Declared first so that it is destroyed last: the draw system keeps a plain pointer to this
    // display's renderer, and the world holds the draw system.
    eng::platform::Display display;
    eng::World world;
    std::shared_ptr<eng::DrawSystem> draw;
    eng::Camera* camera = nullptr;

    // A failed open is only an EXPECT because googletest's ASSERT macros return from the function
    // and cannot be used in a constructor. The camera keeps its default view, 10 units high, so a
    // stage 90 pixels high shows 9 pixels per unit.
    Stage(int w, int h) {
        EXPECT_TRUE(display.open({.width = w, .height = h, .headless = true}));
        draw = std::make_shared<eng::DrawSystem>(&display.renderer(), w, h);
        world.addSystem(draw);
        world.addSystem(std::make_shared<eng::InterfaceSystem>());
        world.setContent(testing_support::sourceContent());
        auto& cam = world.createObject("Main Camera");
        camera = &cam.addComponent<eng::Camera>();
        camera->backgroundColor = kBackground;
    }
    // Position and size are in world units. The returned reference lets a test change the sprite
    // between frames; creation order is the scene order that settles equal sorting orders.
    eng::SpriteRenderer& sprite(const std::string& name, Vec2 at, Vec2 size, Rgba colour,
                                int order = 0) {
        auto& obj = world.createObject(name);
        obj.transform.localPosition = {at.x, at.y, 0};
        auto& s = obj.addComponent<eng::SpriteRenderer>();
        s.size = size;
        s.color = colour;
        s.sortingOrder = order;
        return s;
    }
};

// The scale comes from the height alone: 180 / 10 = 18 pixels per unit and 200 / 10 = 20, whatever
// the width. The block lies 2 units right of the camera and 1 above it, so on 320x180 its centre
// is at 160 + 36 = 196 and 90 + 18 = 108, counted from the bottom.
TEST(DrawSystemFrame, CameraPlacesSpritesWithoutStretchingOnAnyScreenShape) {
    // A 2 x 2 block at (3, 1) seen by a camera at (1, 0) showing 10 units of height.
    struct Case {
        int w, h;
        Vec2 centre;  // pixels
        float half;   // pixels per unit: the block's half size
    } cases[] = {{320, 180, {160 + 2 * 18, 90 + 18}, 18}, {150, 200, {75 + 2 * 20, 100 + 20}, 20}};
    for (const Case& c : cases) {
        Stage s(c.w, c.h);
        s.camera->transform().localPosition = {1, 0, 0};
        s.sprite("Block", {3, 1}, {2, 2}, {1, 0, 0, 1});
        s.world.frame();
        Shot shot(s.display);
        std::string what = std::to_string(c.w) + "x" + std::to_string(c.h);
        int cx = static_cast<int>(c.centre.x), cy = static_cast<int>(c.centre.y);
        // The samples keep two pixels away from the edge on either side, so rounding there does
        // not matter. With a half size of 18 they lie 16 and 20 pixels from the centre; a block
        // stretched along one axis would fail on that axis.
        int in = static_cast<int>(c.half) - 2, out = static_cast<int>(c.half) + 2;
        EXPECT_EQ(shot.at(cx, cy), kRed) << what;
        for (auto [dx, dy] : {std::pair{in, 0}, {-in, 0}, {0, in}, {0, -in}})
            EXPECT_EQ(shot.at(cx + dx, cy + dy), kRed) << what << " inside at " << dx << "," << dy;
        for (auto [dx, dy] : {std::pair{out, 0}, {-out, 0}, {0, out}, {0, -out}})
            EXPECT_EQ(shot.at(cx + dx, cy + dy), kGrey)
                << what << " outside at " << dx << "," << dy;
        // The view handed to other code must agree with what was drawn, so its numbers are checked
        // against the same expected centre and scale.
        eng::CameraView view = s.draw->currentView(s.world);
        EXPECT_NEAR(view.worldToScreen({3, 1}).x, c.centre.x, 1e-3) << what;
        EXPECT_NEAR(view.pixelsPerUnit(), c.half, 1e-3) << what;
    }
}

TEST(DrawSystemFrame, SortingOrderFirstThenSceneOrder) {
    Stage s(160, 90);  // 9 pixels per unit
    s.sprite("Front", {-2, 0}, {3, 3}, {1, 0, 0, 1}, 1);
    s.sprite("Back", {-1, 0}, {3, 3}, {0, 0, 1, 1}, 0);  // later in the scene, lower order
    s.sprite("First", {2, 0}, {3, 3}, {1, 0, 0, 1});
    s.sprite("Second", {3, 0}, {3, 3}, {0, 0, 1, 1});  // same order, later: above
    // At 20 x 20 units and order 5 it would turn the whole screen green, so every sample below
    // would fail if an inactive object were still drawn.
    auto& hidden = s.sprite("Hidden", {0, 0}, {20, 20}, {0, 1, 0, 1}, 5);
    hidden.gameObject()->setActive(false);
    s.world.frame();
    Shot shot(s.display);
    // 13 pixels left of the middle is about -1.4 units, where Front (-3.5 to -0.5) and Back (-2.5
    // to 0.5) overlap. The next sample, at about 2.4 units, lies where First and Second overlap.
    EXPECT_EQ(shot.at(80 - 13, 45), kRed) << "higher order above a later object";
    EXPECT_EQ(shot.at(80 + 22, 45), kBlue) << "equal orders keep the scene's order";
    EXPECT_EQ(shot.at(2, 2), kGrey) << "a hidden sprite draws nothing";
}

// The picture is 36 x 18 pixels, so 9 pixels from the centre is the middle of either half. The
// same sprite is changed between frames, which also shows that each frame draws its current state.
TEST(DrawSystemFrame, PicturesTurnAndMirrorWithTheirObject) {
    Stage s(160, 90);
    auto& pic = s.sprite("Tile", {0, 0}, {4, 2}, {1, 1, 1, 1});  // green left, yellow right
    pic.sprite.path = "art/test/ui/two_tone.svg";
    s.world.frame();
    {
        Shot shot(s.display);
        EXPECT_EQ(shot.at(80 - 9, 45), kGreen);
        EXPECT_EQ(shot.at(80 + 9, 45), kYellow);
    }
    pic.flipX = true;
    s.world.frame();
    {
        Shot shot(s.display);
        EXPECT_EQ(shot.at(80 - 9, 45), kYellow) << "flipX";
    }
    // Undone first so that the turn is seen alone; with the mirror still on, the two colours would
    // change places.
    pic.flipX = false;
    pic.transform().setLocalEulerAngles({0, 0, 90});  // counter-clockwise: green at the bottom
    s.world.frame();
    {
        Shot shot(s.display);
        EXPECT_EQ(shot.at(80, 45 - 9), kGreen) << "turned";
        EXPECT_EQ(shot.at(80, 45 + 9), kYellow) << "turned";
        // 14 pixels out was inside the flat picture, whose half width is 18, but is outside the
        // turned one, whose half width is 9.
        EXPECT_EQ(shot.at(80 - 14, 45), kGrey) << "turned: no longer wide";
    }
}

TEST(DrawSystemFrame, WorldTextDrawsAroundItsAnchor) {
    Stage s(320, 180);  // 18 pixels per unit
    auto& obj = s.world.createObject("Label");
    obj.transform.localPosition = {-4, 2, 0};
    auto& label = obj.addComponent<eng::TextMesh>();
    label.text = "1:05";
    label.fontSize = 2;     // 36 pixels
    label.anchor = {0, 0};  // bottom-left on the object
    s.world.frame();
    Shot shot(s.display);
    // The anchor in pixels from the bottom left: -4 units * 18 = -72 from the middle column and 2
    // * 18 = 36 above the middle row. The checks below leave a gap of two pixels at the left and
    // four underneath for soft glyph edges.
    int x = 160 - 72, y = 90 + 36;
    EXPECT_GT(shot.countOther(x, y, x + 60, y + 36, kGrey), 50) << "glyphs above-right";
    EXPECT_EQ(shot.countOther(0, 0, x - 2, 180, kGrey), 0) << "nothing left of the anchor";
    EXPECT_EQ(shot.countOther(0, 0, 320, y - 4, kGrey), 0) << "nothing below the anchor";
}

TEST(DrawSystemFrame, OverlaysDrawAboveEverythingAndNoRendererDrawsNothing) {
    Stage s(160, 90);
    s.sprite("Block", {0, 0}, {20, 20}, {1, 0, 0, 1}, 100);
    // Overlays work in screen pixels, not world units: this square covers 70 to 90 across and 35
    // to 55 up. It must win over the block's sorting order of 100, while the block still shows at
    // (20, 20).
    s.draw->overlays.push_back([](eng::render::Renderer& r) {
        r.drawRect({.cx = 80, .cy = 45, .w = 20, .h = 20, .tint = {0, 0, 1, 1}});
    });
    s.world.frame();
    {
        Shot shot(s.display);
        EXPECT_EQ(shot.at(80, 45), kBlue);
        EXPECT_EQ(shot.at(20, 20), kRed);
    }
    s.draw->setRenderer(nullptr);
    // The test clears the screen itself after detaching the renderer. Any background, sprite or
    // overlay drawn by the next frame would replace this green.
    s.display.renderer().clear({0, 1, 0, 1});
    s.world.frame();
    Shot shot(s.display);
    EXPECT_EQ(shot.at(80, 45), kGreen) << "without a renderer a frame draws nothing";
}

TEST(DrawSystemFrame, APictureOutsideTheContentFolderIsReportedOnceAndSkipped) {
    Stage s(160, 90);
    s.sprite("Stray", {0, 0}, {4, 4}, {1, 0, 0, 1}).sprite.path = "../../etc/passwd.svg";
    // Capturing starts before the first frame, so the count covers all three. The sprite's red
    // tint would give away a plain rectangle drawn in the picture's place, which is why the centre
    // must stay grey.
    eng::log::Capture log;
    testing_support::runFrames(s.world, 3);
    EXPECT_EQ(log.count("'../../etc/passwd.svg' is outside the content folder"), 1u);
    Shot shot(s.display);
    EXPECT_EQ(shot.at(80, 45), kGrey);
}

}  // namespace

namespace {

// Textures held after the first frame of `second`, drawn after `first` (or on its own).
eng::render::TextureStats afterFirstFrame(const char* first, const char* second) {
    // Each call opens its own display, so the texture counters start afresh and two calls can be
    // compared.
    eng::platform::Display display;
    EXPECT_TRUE(display.open({.width = 640, .height = 360, .headless = true}));
    eng::World world;
    world.setContent(testing_support::sourceContent());
    world.addSystem(std::make_shared<eng::DrawSystem>(&display.renderer(), 640, 360));
    world.addSystem(std::make_shared<eng::InterfaceSystem>());
    if (first) {
        EXPECT_TRUE(world.loadSceneNow(first));
        for (int i = 0; i < 3; ++i) {
            world.frame();
            display.present();
        }
        // Without pictures from the first scene there would be nothing to release, and the
        // comparison in the test below would prove nothing.
        EXPECT_GT(display.renderer().textureStats().textures, 1u) << first << " draws pictures";
    }
    EXPECT_TRUE(world.loadSceneNow(second));
    world.frame();
    display.present();
    return display.renderer().textureStats();
}

// Wind drawn after Showcase must hold as many textures and bytes as Wind drawn alone. The released
// count shows that Showcase's textures were really given up, not merely left uncounted.
TEST(DrawSystemFrame, TexturesOfScenesNoLongerOpenAreReleased) {
    eng::render::TextureStats alone = afterFirstFrame(nullptr, "Wind");
    eng::render::TextureStats after = afterFirstFrame("Showcase", "Wind");
    EXPECT_GT(after.released, 0u);
    EXPECT_EQ(after.textures, alone.textures) << "only what the open scene draws is held";
    EXPECT_EQ(after.bytes, alone.bytes);
}

// --- Pictures made ahead ----------------------------------------------------------------------

const char* const kHalves = "art/test/halves.svg";  // red left half, blue right half

// The ways a scene holds a sprite it does not show yet, and how each then shows.
struct Waiting {
    // Both functions act on the same sprite, and show must undo exactly what hide did, so that the
    // picture appears at its full size and colour.
    const char* what;
    void (*hide)(eng::SpriteRenderer&);
    void (*show)(eng::SpriteRenderer&);
};
// Each entry stops the sprite through a different value: the object's active flag, its scale, the
// colour's alpha or the component's own switch. At scale zero the sprite has no size on screen, so
// its picture has to be made for the size it will have once shown. Tests that need just one way of
// waiting use the first entry.
const Waiting kWaiting[] = {
    {"hidden", [](eng::SpriteRenderer& s) { s.gameObject()->setActive(false); },
     [](eng::SpriteRenderer& s) { s.gameObject()->setActive(true); }},
    {"scaled to nothing (a pop-in)",
     [](eng::SpriteRenderer& s) {
         s.gameObject()->transform.localScale = {0, 0, 0};
     },
     [](eng::SpriteRenderer& s) {
         s.gameObject()->transform.localScale = {1, 1, 1};
     }},
    {"transparent", [](eng::SpriteRenderer& s) { s.color.a = 0; },
     [](eng::SpriteRenderer& s) { s.color.a = 1; }},
    {"switched off", [](eng::SpriteRenderer& s) { s.setEnabled(false); },
     [](eng::SpriteRenderer& s) { s.setEnabled(true); }},
};

// A 4 x 2 picture at the middle of a 160 x 90 screen (9 pixels per unit), waiting to show.
eng::SpriteRenderer& waitingSprite(Stage& s, const Waiting& w) {
    eng::SpriteRenderer& sprite = s.sprite("Later", {0, 0}, {4, 2}, Rgba::white());
    sprite.sprite.path = kHalves;
    w.hide(sprite);
    return sprite;
}

// Call it after a frame in which the sprite shows. The 36-pixel picture is sampled 9 pixels either
// side of its centre, the middle of each half.
void expectHalvesShown(Stage& s, const std::string& what) {
    Shot shot(s.display);
    EXPECT_EQ(shot.at(80 - 9, 45), kRed) << what;
    EXPECT_EQ(shot.at(80 + 9, 45), kBlue) << what;
}

TEST(DrawSystemPicturesAhead, ASpriteWaitingToShowIsMadeAheadAndDrawnInTheFrameItShows) {
    for (const Waiting& w : kWaiting) {
        Stage s(160, 90);
        // A whole second is far more than one small picture needs, so the outcome does not hang on
        // the machine's speed.
        s.draw->setPicturesAheadBudget(1.0);
        eng::SpriteRenderer& sprite = waitingSprite(s, w);
        s.world.frame();
        s.display.present();
        EXPECT_EQ(s.display.renderer().textureStats().rasterised, 1u)
            << w.what << ": its picture is made while it waits";
        s.world.frame();
        s.display.present();
        EXPECT_EQ(s.display.renderer().textureStats().rasterised, 1u)
            << w.what << ": and only once";

        w.show(sprite);
        s.world.frame();
        // The rasterised count is a running total. Still 1 here, with both halves on screen, it
        // means the frame drew the raster made while the sprite waited.
        EXPECT_EQ(s.display.renderer().textureStats().rasterised, 1u)
            << w.what << ": the frame it shows in makes nothing";
        expectHalvesShown(s, w.what);
    }
}

// The counterpart of the test above: with no budget set the total stays 0 while the sprite waits,
// and rises to 1 in the frame that shows it.
TEST(DrawSystemPicturesAhead, WithoutABudgetAPictureIsMadeInTheFrameItFirstShows) {
    for (const Waiting& w : kWaiting) {
        Stage s(160, 90);
        eng::SpriteRenderer& sprite = waitingSprite(s, w);
        s.world.frame();
        s.display.present();
        EXPECT_EQ(s.display.renderer().textureStats().rasterised, 0u) << w.what;
        w.show(sprite);
        s.world.frame();
        EXPECT_EQ(s.display.renderer().textureStats().rasterised, 1u) << w.what;
        expectHalvesShown(s, w.what);
    }
}

// The deadline decides before the budget does. One already past allows nothing even with a second
// of budget, while one 60 seconds off allows a picture even with a budget of a nanosecond. With no
// deadline the budget alone decides.
TEST(DrawSystemPicturesAhead, ALateFrameSparesNoTimeAndATightBudgetOnlyItsIdleTime) {
    struct Case {
        const char* what;
        double budget;
        std::optional<double> deadlineFromNow;  // seconds; none: no deadline set
        uint64_t madeAhead;
    };
    const Case cases[] = {
        {"a frame already late", 1.0, -1.0, 0},
        {"no budget but a frame with time to spare: one picture", 1e-9, 60.0, 1},
        {"a budget without a deadline", 1.0, std::nullopt, 1},
    };
    for (const Case& c : cases) {
        Stage s(160, 90);
        s.draw->setPicturesAheadBudget(c.budget);
        // The deadline is an absolute time on the steady clock, so it is worked out just before
        // the frame. The cast is needed because a duration in fractional seconds does not convert
        // to whole nanoseconds by itself.
        if (c.deadlineFromNow)
            s.draw->setFrameDeadline(std::chrono::steady_clock::now() +
                                     std::chrono::duration_cast<std::chrono::nanoseconds>(
                                         std::chrono::duration<double>(*c.deadlineFromNow)));
        eng::SpriteRenderer& sprite = waitingSprite(s, kWaiting[0]);
        s.world.frame();
        s.display.present();
        EXPECT_EQ(s.display.renderer().textureStats().rasterised, c.madeAhead) << c.what;
        kWaiting[0].show(sprite);
        s.world.frame();
        // The total is 1 whichever way the case went: the late frame's picture is made now, and in
        // the other cases the one made ahead is used again.
        EXPECT_EQ(s.display.renderer().textureStats().rasterised, 1u) << c.what;
        expectHalvesShown(s, c.what);
    }
}

TEST(DrawSystemPicturesAhead, APictureMadeAheadServesOnlyTheSizeItWasMadeFor) {
    // Shown a little larger than it waited at: drawn from a raster of its own size, as it
    // would be had nothing been made ahead, so what is shown never hangs on the time budget.
    Stage s(160, 90);
    s.draw->setPicturesAheadBudget(1.0);
    eng::SpriteRenderer& sprite = waitingSprite(s, kWaiting[0]);
    s.world.frame();
    s.display.present();
    // Asserted, because the 2 expected further down only means a second raster for the new size if
    // exactly one was made while the sprite waited.
    ASSERT_EQ(s.display.renderer().textureStats().rasterised, 1u);
    sprite.size = {4.4f, 2.2f};  // a raster 42 x 21, which the 39 x 20 one would otherwise serve
    kWaiting[0].show(sprite);
    s.world.frame();
    EXPECT_EQ(s.display.renderer().textureStats().rasterised, 2u);
    expectHalvesShown(s, "a nearby size");
}

TEST(DrawSystemPicturesAhead, TheTitlesFirstFrameMakesOnlyWhatItShows) {
    // The title opens on its sky; its badges, ribbon, meadow and balls pop in later and are
    // made in the frames after the first.
    eng::platform::Display display;
    ASSERT_TRUE(display.open({.width = 640, .height = 360, .headless = true}));
    eng::World world;
    world.setContent(testing_support::sourceContent());
    auto draw = std::make_shared<eng::DrawSystem>(&display.renderer(), 640, 360);
    // The budget has to be generous enough for eleven pictures in one frame, since the second
    // frame is expected to make them together.
    draw->setPicturesAheadBudget(1.0);
    world.addSystem(draw);
    world.addSystem(std::make_shared<eng::InterfaceSystem>());
    ASSERT_TRUE(world.loadSceneNow("TitleScene"));
    world.frame();
    display.present();
    // The first frame makes a picture it needs itself and none ahead, although the budget would
    // allow it. In the tests above, where the first frame shows no picture, the waiting one is
    // made straight away.
    EXPECT_EQ(display.renderer().textureStats().rasterised, 1u) << "the sky alone";
    world.frame();
    display.present();
    // A running total again: the sky from the first frame plus eleven made ahead gives 12.
    EXPECT_EQ(display.renderer().textureStats().rasterised, 1u + 5 + 1 + 1 + 4)
        << "then the five badges, the ribbon, the meadow and the four balls";
}

}  // namespace
