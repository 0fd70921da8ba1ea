// Pictures made away from the drawing: the renderer's picture maker gives the texture the frame
// would have made itself; a scene held for its pictures shows, once they are made, exactly the
// frame it would have shown; what lies under an opaque picture over the whole screen is not
// drawn; textures left undrawn for a while are released.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>

#include "engine/platform/display.h"
#include "engine/render/camera.h"
#include "engine/render/draw_system.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/world.h"
#include "engine/ui/interface_system.h"
#include "support/screenshot.h"
#include "support/test_support.h"

namespace {

using eng::Rgba;
using eng::platform::Display;
using eng::render::TextureId;
using testing_support::Shot;

// Absolute paths built from the source directory, so the tests find their pictures whatever
// directory they are run from.
const std::string kArt = std::string(CHARGEBALL_SOURCE_DIR) + "/tests/content/art/test/";
const std::string kStars = std::string(CHARGEBALL_SOURCE_DIR) + "/content/art/stage4/stars.svg";

// The last frame's pixels, as the bytes of its screenshot.
std::string frameBytes(Display& display, const std::string& name) {
    // Both frames compared go through the same screenshot writer, so equal pixels give equal bytes
    // and the whole files can be compared without decoding them.
    const std::string path = testing_support::scratchFile("pictures_before_" + name + ".png");
    EXPECT_TRUE(display.screenshot(path));
    std::ifstream in(path, std::ios::binary);
    // The stream buffer iterators take every byte as it is; formatted reading would skip bytes
    // that look like white space. A file that did not open gives an empty string, which is why the
    // screenshot's success is expected separately.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Each picture is made twice: at once through texture() on one display, and through
// requestPicture() and finishPictures() on another. Separate displays keep separate texture caches
// and counts, so neither way can borrow the other's result.
TEST(PicturesMadeAway, ARequestedPictureIsTheTextureTheFrameWouldHaveMade) {
    struct Case {
        const char* what;
        std::string file;
        // The drawn size asked for, in pixels; 0 for both asks for the picture at its own size.
        int w, h;
        // Empty braces ask for the whole picture.
        eng::render::PicturePart part;
        bool opaque;
    };
    const Case cases[] = {
        {"an SVG at a drawn size", kArt + "halves.svg", 30, 12, {}, true},
        {"a part of an SVG", kArt + "halves.svg", 16, 16, {0, 0, 20, 20}, true},
        {"a PNG as it is", kArt + "quadrants.png", 0, 0, {}, true},
        {"stars on nothing", kStars, 120, 60, {}, false},
    };
    for (const Case& c : cases) {
        Display now, away;
        ASSERT_TRUE(now.open({.width = 64, .height = 64, .headless = true}));
        ASSERT_TRUE(away.open({.width = 64, .height = 64, .headless = true}));
        const TextureId made = now.renderer().texture(c.file, c.w, c.h, c.part);

        eng::render::Renderer& r = away.renderer();
        // True means the picture is still to come from the maker, false that its texture is
        // already held. Asking again while it is pending also answers true but must not queue a
        // second copy, so the number being made stays at 1.
        EXPECT_TRUE(r.requestPicture(c.file, c.w, c.h, c.part)) << c.what;
        EXPECT_TRUE(r.requestPicture(c.file, c.w, c.h, c.part)) << c.what << ": asked twice";
        EXPECT_EQ(r.picturesBeingMade(), 1u) << c.what << ": made once";
        r.finishPictures();
        EXPECT_EQ(r.picturesBeingMade(), 0u) << c.what;
        EXPECT_FALSE(r.requestPicture(c.file, c.w, c.h, c.part)) << c.what << ": held now";
        const TextureId id = r.texture(c.file, c.w, c.h, c.part);
        // Pictures finished by the maker count as rasterised too, so 1 is the maker's own work.
        // Had the texture() call just before made the picture again, this would be 2.
        EXPECT_EQ(r.textureStats().rasterised, 1u) << c.what << ": drawing it makes nothing";
        EXPECT_EQ(r.textureSize(id).x, now.renderer().textureSize(made).x) << c.what;
        EXPECT_EQ(r.textureSize(id).y, now.renderer().textureSize(made).y) << c.what;
        EXPECT_EQ(r.textureOpaque(id), c.opaque) << c.what;
        EXPECT_EQ(now.renderer().textureOpaque(made), c.opaque) << c.what;
    }
}

// With misses deferred, texture() answers 0 for a picture it does not hold and leaves the making
// to the maker. The failure only shows once the making has finished: from then on the same call
// gives a real id, that of the 16 pixel placeholder, and not 0 for ever.
TEST(PicturesMadeAway, AFileThatFailsGivesThePlaceholderOnceMade) {
    Display display;
    ASSERT_TRUE(display.open({.width = 64, .height = 64, .headless = true}));
    eng::render::Renderer& r = display.renderer();
    const std::string missing = kArt + "no-such-picture.svg";
    r.setDeferMisses(true);
    EXPECT_EQ(r.texture(missing, 10, 10), 0u) << "deferred: nothing drawn yet";
    // Turned off again so that the next texture() call must return something drawable and cannot
    // put it off.
    r.setDeferMisses(false);
    r.finishPictures();
    const TextureId id = r.texture(missing, 10, 10);
    EXPECT_NE(id, 0u);
    EXPECT_EQ(r.textureSize(id).x, 16) << "the placeholder's checker";
}

TEST(PicturesMadeAway, ATextureAskedForWhileBeingMadeWaitsForItRatherThanMakingItAgain) {
    Display display;
    ASSERT_TRUE(display.open({.width = 64, .height = 64, .headless = true}));
    eng::render::Renderer& r = display.renderer();
    const std::string file = kArt + "halves.svg";
    // Three requests of different widths, 20, 30 and 40, so three separate rasters are pending
    // when the middle one is asked for.
    for (int i = 0; i < 3; ++i) r.requestPicture(file, 20 + i * 10, 10);
    // Misses are not deferred here, so this call has to return a finished texture: it waits for
    // the pending 30 wide raster and leaves the other two alone.
    const TextureId id = r.texture(file, 30, 10);
    EXPECT_NE(id, 0u);
    Display fresh;
    ASSERT_TRUE(fresh.open({.width = 64, .height = 64, .headless = true}));
    EXPECT_EQ(r.textureSize(id).x,
              fresh.renderer().textureSize(fresh.renderer().texture(file, 30, 10)).x);
    EXPECT_EQ(r.picturesBeingMade(), 2u) << "the others are still the maker's";
    r.finishPictures();
    // Three requests, three rasters. A fourth would mean that the wait above had made its picture
    // a second time.
    EXPECT_EQ(r.textureStats().rasterised, 3u);
}

// A game's set-up on a headless screen, its scene's pictures made before it shows or not.
struct Game {
    // Declared first and so destroyed last: the draw system holds a pointer to this display's
    // renderer, and both it and the world must be gone before the renderer is.
    Display display;
    eng::World world;
    std::shared_ptr<eng::DrawSystem> draw;

    explicit Game(bool picturesBefore) {
        // EXPECT and not ASSERT, because GoogleTest's fatal assertions return from the function
        // and cannot be used in a constructor.
        EXPECT_TRUE(display.open({.width = 320, .height = 180, .headless = true}));
        world.setContent(testing_support::sourceContent());
        draw = std::make_shared<eng::DrawSystem>(&display.renderer(), 320, 180);
        // Set before any scene is loaded, so that the first frame of the scene is already one that
        // can be held.
        draw->setPicturesBeforeShowing(picturesBefore);
        world.addSystem(draw);
        world.addSystem(std::make_shared<eng::InterfaceSystem>());
    }
};

// Two games run the same scene for the same single step; one draws at once and the other holds.
// The held one is then released by hand and the two screens compared, so holding may change when
// the frame appears but not what is in it.
TEST(PicturesBeforeShowing, AHeldSceneShowsTheFrameItWouldHaveShown) {
    for (const char* scene : {"TitleScene", "StartScene", "OpeningScene"}) {
        Game plain(false), held(true);
        for (Game* g : {&plain, &held}) ASSERT_TRUE(g->world.loadSceneNow(scene)) << scene;
        plain.world.frame(1.0f / 60);
        held.world.frame(1.0f / 60);
        EXPECT_FALSE(plain.draw->holdingScene());
        ASSERT_TRUE(held.draw->holdingScene()) << scene << ": its pictures are being made";
        // Read before finishPictures(), while the count can still show whether the held frame made
        // any picture itself.
        EXPECT_EQ(held.display.renderer().textureStats().rasterised, 0u)
            << scene << ": none of them in its frame";
        held.display.renderer().finishPictures();
        // A deadline that never comes, so with the pictures already finished a single call has
        // time to draw the held frame and report it shown.
        ASSERT_TRUE(held.draw->holdScene(held.world, std::chrono::steady_clock::time_point::max()))
            << scene;
        EXPECT_FALSE(held.draw->holdingScene());
        // Compared inside EXPECT_TRUE so that a failure prints the scene's name and not two
        // screenshots' worth of raw bytes.
        EXPECT_TRUE(frameBytes(held.display, "held") == frameBytes(plain.display, "plain"))
            << scene;
        // Ends the held frame before the world steps again; the next frame must then draw as usual
        // and not start another hold.
        held.display.present();
        held.world.frame(1.0f / 60);
        EXPECT_FALSE(held.draw->holdingScene()) << scene << ": the frames after go on";
    }
}

TEST(PicturesBeforeShowing, AHoldEndsOnlyOnceEveryPictureIsMade) {
    Game g(true);
    ASSERT_TRUE(g.world.loadSceneNow("TitleScene"));
    g.world.frame(1.0f / 60);
    ASSERT_TRUE(g.draw->holdingScene());
    // Each frame's time already over when the hold is run: it still takes a picture a frame
    // (made here where there are no threads), and shows the scene once none is left.
    EXPECT_FALSE(g.draw->holdScene(g.world, std::chrono::steady_clock::now()))
        << "the frame that takes pictures does not also draw";
    for (;;) {
        // The deadline is taken afresh for each call and has passed by the time it is looked at.
        // Progress must therefore come from the least work a call does, or this loop would never
        // end.
        const bool shown = g.draw->holdScene(g.world, std::chrono::steady_clock::now());
        // The return value and holdingScene() must agree after each call: true exactly when the
        // hold has ended.
        EXPECT_EQ(shown, !g.draw->holdingScene());
        if (shown) break;
        // Gives the threads making the pictures a chance to run instead of spinning against them.
        std::this_thread::yield();
    }
    EXPECT_EQ(g.display.renderer().picturesToShowBeingMade(), 0u)
        << "what the first frame draws is all made; only pictures off the screen may wait";
}

// A camera over a 160 x 90 screen (9 pixels per unit) and sprites of plain colour.
struct Layers {
    // First here too, so that it outlives the draw system that points at its renderer.
    Display display;
    eng::World world;
    std::shared_ptr<eng::DrawSystem> draw;

    Layers() {
        EXPECT_TRUE(display.open({.width = 160, .height = 90, .headless = true}));
        draw = std::make_shared<eng::DrawSystem>(&display.renderer(), 160, 90);
        world.addSystem(draw);
        world.setContent(testing_support::sourceContent());
        // At 9 pixels per unit the view is about 17.8 by 10 units, so a 20 x 12 sprite (180 x 108
        // pixels) covers it with room to spare. The background is opaque, so the clear counts as
        // one full screen of fill.
        world.createObject("Main Camera").addComponent<eng::Camera>().backgroundColor =
            Rgba{0, 0, 0, 1};
    }
    // The component belongs to the world; the reference lets a test reach its object later, to
    // switch it off and on. A higher order is drawn above a lower one.
    eng::SpriteRenderer& sprite(eng::Vec2 size, Rgba colour, int order, const char* picture = "") {
        auto& s = world.createObject("Layer").addComponent<eng::SpriteRenderer>();
        s.size = size;
        s.color = colour;
        s.sortingOrder = order;
        s.sprite.path = picture;
        return s;
    }
    double fill() {
        world.frame();
        display.present();
        // Read after present(), which ends the frame, so the figure is for the frame just drawn.
        return display.renderer().lastFrameFill();
    }
};

TEST(FewerPixels, WhatLiesUnderAnOpaquePictureOverTheScreenIsNotDrawn) {
    // A layer over the screen, and a cover above it; the fill counts the clear and each layer
    // drawn, in screens.
    struct Case {
        const char* what;
        float layerAlpha, coverAlpha;
        eng::Vec2 coverSize;
        const char* coverPicture;
        // Expected fill in screens. The 17.5 unit cover is 157.5 pixels wide, so it leaves 2.5 of
        // the 160 columns open: the clear and the layer count 1 each and the cover 157.5 / 160,
        // about 2.98 in all.
        double fill;
    };
    const Case cases[] = {
        {"nothing opaque: the clear and both layers", 0.5f, 0.5f, {20, 12}, "", 3.0},
        {"an opaque layer over the screen hides the clear", 1, 0.5f, {20, 12}, "", 2.0},
        {"an opaque cover hides the clear and the layer under it", 1, 1, {20, 12}, "", 1.0},
        {"an opaque picture too", 0.5f, 1, {20, 12}, "art/test/halves.svg", 1.0},
        {"a cover that leaves an edge open hides nothing",
         0.5f,
         1,
         {17.5f, 12},
         "",
         2.0 + 157.5 / 160},
        {"a picture with transparent pixels hides nothing",
         0.5f,
         1,
         {20, 12},
         "art/stage4/stars.svg",
         3.0},
    };
    for (const Case& c : cases) {
        Layers l;
        l.sprite({20, 12}, Rgba{0, 0, 1, c.layerAlpha}, 0);
        l.sprite(c.coverSize, Rgba{1, 0, 0, c.coverAlpha}, 1, c.coverPicture);
        l.fill();  // the first frame makes the cover's picture
        // Measured on the second frame, when the picture is already held and its opaqueness known.
        EXPECT_NEAR(l.fill(), c.fill, 0.02) << c.what;
    }
    // What is shown is the cover alone.
    Layers l;
    l.sprite({20, 12}, Rgba{0, 0, 1, 1}, 0);
    l.sprite({20, 12}, Rgba{1, 0, 0, 1}, 1);
    l.fill();
    // The centre of the 160 x 90 screen. Pure red shows that leaving out the blue layer did not
    // take the cover with it.
    EXPECT_EQ(Shot(l.display).at(80, 45), (testing_support::Rgb{255, 0, 0}));
}

// The same quad is drawn on two displays, once with no source rectangle and once with one that
// spans the whole texture, and the two screens must match pixel for pixel.
TEST(FewerPixels, SdlsSoftwareRendererDrawsAMostlyTransparentPictureWhole) {
    // Stars on nothing, drawn by SDL's software renderer (a window's fallback), which puts each
    // quad on whole pixels: cells drawn apart would not meet as the whole does, so it draws the
    // whole picture, the same as one drawn from a source rectangle (always in one piece).
    struct Case {
        const char* what;
        float angle;
        bool flipX, flipY;
    };
    const Case cases[] = {{"as it is", 0, false, false},
                          {"turned", 30, false, false},
                          {"mirrored both ways and turned", -50, true, true}};
    for (const Case& c : cases) {
        Display displays[2];
        for (int whole = 0; whole < 2; ++whole) {
            Display& display = displays[whole];
            ASSERT_TRUE(display.open({.width = 320, .height = 180, .headless = true}));
            eng::render::Renderer& r = display.renderer();
            // Turns off the renderer's own pixel loops, so the drawing goes through SDL's software
            // renderer, the path under test.
            r.setPixelLoops(false);
            // A background with three different channels, so that a gap or a doubled edge between
            // cells shows up in at least one of them.
            r.clear(Rgba{0.1f, 0.2f, 0.3f, 1});
            const TextureId id = r.texture(kStars, 300, 150);
            const eng::render::DrawQuad quad{160,     90,      300,     150,
                                             c.angle, c.flipX, c.flipY, Rgba::white()};
            if (whole)
                r.drawTexture(id, quad, {0, 0, r.textureSize(id).x, r.textureSize(id).y});
            else
                r.drawTexture(id, quad);
        }
        const Shot cells(displays[0]), whole(displays[1]);
        int differ = 0, most = 0;
        for (int y = 0; y < 180; ++y)
            for (int x = 0; x < 320; ++x) {
                const testing_support::Rgb a = cells.at(x, y), b = whole.at(x, y);
                // The largest difference over the three channels: (10, 20, 30) against (10, 25,
                // 28) gives 5. One pixel with any difference adds one to the count, and the
                // largest is kept for the failure message.
                const int d =
                    std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
                differ += d > 0;
                most = std::max(most, d);
            }
        EXPECT_EQ(differ, 0) << c.what << ": most " << most;
    }
}

// An inactive sprite is not drawn, but its picture is still requested. It must not count among
// those a scene is held for, or a sprite that may never show would delay the scene.
TEST(PicturesBeforeShowing, ASpriteWaitingToShowHasItsPictureMadeAwayAndDrawnWhenItShows) {
    Layers l;
    l.draw->setPicturesBeforeShowing(true);
    eng::render::Renderer& r = l.display.renderer();
    auto& later = l.sprite({4, 2}, Rgba::white(), 0, "art/test/halves.svg");
    // Switched off before the first frame, so no frame has drawn it and its picture can only come
    // from the maker.
    later.gameObject()->setActive(false);
    l.fill();
    EXPECT_EQ(r.picturesBeingMade(), 1u) << "handed to the maker while it waits";
    EXPECT_EQ(r.picturesToShowBeingMade(), 0u) << "nothing shown waits for it";
    r.finishPictures();
    later.gameObject()->setActive(true);
    l.fill();
    // The single raster is the maker's. Had the frame that first shows the sprite made its own,
    // the count would be 2.
    EXPECT_EQ(r.textureStats().rasterised, 1u) << "the frame it shows in makes nothing";
}

TEST(Memory, TexturesUndrawnForAWhileAreReleasedAndMadeAgainWhenDrawn) {
    Layers l;
    // Textures may go after 60 frames undrawn. The checks sit on either side of that limit: 59
    // idle frames keep the texture, and 60 more, 119 in all, are past it.
    l.display.renderer().setIdleRelease(60);
    auto& s = l.sprite({4, 2}, Rgba::white(), 0, "art/test/halves.svg");
    l.fill();
    ASSERT_EQ(l.display.renderer().textureStats().rasterised, 1u);
    s.gameObject()->setActive(false);
    for (int i = 0; i < 59; ++i) l.fill();
    EXPECT_EQ(l.display.renderer().textureStats().released, 0u) << "kept while it may come back";
    for (int i = 0; i < 60; ++i) l.fill();
    EXPECT_EQ(l.display.renderer().textureStats().released, 1u) << "gone once left behind";
    s.gameObject()->setActive(true);
    l.fill();
    // One raster from the first frame and one from the return: the released texture is made again
    // by the ordinary drawing, with nothing asked of the sprite.
    EXPECT_EQ(l.display.renderer().textureStats().rasterised, 2u);
}

}  // namespace
