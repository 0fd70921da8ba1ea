// Textures from files: SVG rasters chosen by the size asked for, PNGs as they are, and the
// placeholder (with one log line per file) for anything that cannot be read.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/base/log.h"
#include "engine/platform/display.h"
#include "engine/render/renderer.h"
#include "support/test_support.h"

namespace {

using eng::Rgba;
using eng::Vec2;
using eng::platform::Display;
using eng::render::TextureId;

const std::string kArt = std::string(CHARGEBALL_SOURCE_DIR) + "/tests/content/art/test/";
const std::string kHalves = kArt + "halves.svg";  // 40 x 20: red left half, blue right half

std::string tempFile(const std::string& name) {
    return testing_support::scratchFile("render_textures_" + name);
}

// The colour at y-up x, y of a fresh screenshot.
SDL_Color pixelAt(Display& display, int x, int yUp) {
    std::string path = tempFile("shot.png");
    SDL_Color c{0, 0, 0, 0};
    EXPECT_TRUE(display.screenshot(path));
    if (SDL_Surface* raw = IMG_Load(path.c_str())) {
        SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
        const auto* p =
            static_cast<const uint8_t*>(s->pixels) + (s->h - 1 - yUp) * s->pitch + x * 4;
        c = {p[0], p[1], p[2], p[3]};
        SDL_FreeSurface(s);
        SDL_FreeSurface(raw);
    }
    std::remove(path.c_str());
    return c;
}

class RenderTextures : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(display.open({.width = 64, .height = 64, .headless = true}));
    }
    eng::render::Renderer& r() { return display.renderer(); }
    Display display;
};

TEST(RenderTextureSizes, SvgRasterFollowsTheDrawnSizeUpToTheCap) {
    struct Case {
        const char* what;
        int screenW, screenH, w, h;
        Vec2 raster;
    };
    // Each side rounded up to an eighth of an octave; at most twice the screen's pixels (in the
    // drawn proportions) and 4096 a side.
    const Case cases[] = {
        {"its own size", 1280, 720, 0, 0, {40, 20}},
        {"small sprite", 1280, 720, 10, 5, {11, 5}},
        {"one side keeps the proportions", 1280, 720, 44, 0, {46, 23}},
        {"the other side too", 1280, 720, 0, 40, {83, 42}},
        {"stretched as drawn", 1280, 720, 100, 10, {108, 11}},
        {"taller than its own shape", 1280, 720, 20, 100, {21, 108}},
        {"a background ten screens wide", 1280, 720, 12480, 6240, {1920, 960}},
        {"the same on a smaller screen", 640, 360, 12480, 6240, {960, 480}},
        {"a thin edge far wider than the screen", 1280, 720, 100000, 8, {4096, 8}},
    };
    for (const Case& c : cases) {
        Display display;
        ASSERT_TRUE(display.open({.width = c.screenW, .height = c.screenH, .headless = true}));
        TextureId id = display.renderer().texture(kHalves, c.w, c.h);
        ASSERT_NE(id, 0u) << c.what;
        EXPECT_EQ(display.renderer().textureSize(id), c.raster) << c.what;
        EXPECT_EQ(display.renderer().texture(kHalves, c.w, c.h), id) << c.what << ": cached";
    }
}

TEST_F(RenderTextures, NearbySizesShareARasterAndALargerDrawingGetsANewOne) {
    TextureId id = r().texture(kHalves, 100, 50);
    EXPECT_EQ(r().textureSize(id), Vec2(108, 54));
    EXPECT_EQ(r().texture(kHalves, 104, 52), id) << "the same rounded size";
    EXPECT_EQ(r().texture(kHalves, 110, 55), id) << "slightly softer beats another raster";
    EXPECT_EQ(r().texture(kHalves, 60, 30), r().texture(kHalves, 60, 30));
    EXPECT_NE(r().texture(kHalves, 60, 30), id) << "far more pixels than needed: its own raster";
    // Drawn larger (the window grew, or the picture did): rasterised again, sharper, as far as
    // this 64 x 64 screen allows (twice its pixels).
    TextureId larger = r().texture(kHalves, 200, 100);
    EXPECT_NE(larger, id);
    EXPECT_EQ(r().textureSize(larger), Vec2(128, 64));
    EXPECT_EQ(r().pictureSize(kHalves), Vec2(40, 20)) << "the picture's own size stays";
}

TEST_F(RenderTextures, StretchedRasterShowsTheArtAsDrawn) {
    // Drawn twice as tall as its own shape: the left half is still red to the middle.
    TextureId id = r().texture(kHalves, 32, 64);
    EXPECT_EQ(r().textureSize(id), Vec2(32, 64));
    r().clear(Rgba::black());
    r().drawTexture(id, {.cx = 32, .cy = 32, .w = 32, .h = 64, .tint = Rgba::white()});
    for (int y : {2, 32, 61}) {
        SDL_Color left = pixelAt(display, 18, y), right = pixelAt(display, 46, y);
        EXPECT_EQ(left.r, 255) << y;
        EXPECT_EQ(left.b, 0) << y;
        EXPECT_EQ(right.r, 0) << y;
        EXPECT_EQ(right.b, 255) << y;
    }
}

TEST_F(RenderTextures, PartOfAnSvgIsRasterisedAloneStretchedAsDrawn) {
    struct Case {
        const char* what;
        eng::render::PicturePart part;
        bool leftRed, rightRed;  // else blue
    };
    // halves.svg is 40 x 20, red to x = 20 and blue after.
    const Case cases[] = {
        {"across the middle", {10, 0, 20, 20}, true, false},
        {"within the blue half", {24, 5, 12, 10}, false, false},
        {"within the red half", {0, 0, 16, 20}, true, true},
        {"no part: the whole picture", {}, true, false},
    };
    TextureId whole = r().texture(kHalves, 64, 64);
    for (const Case& c : cases) {
        TextureId id = r().texture(kHalves, 64, 64, c.part);
        EXPECT_EQ(r().textureSize(id), Vec2(64, 64)) << c.what;
        EXPECT_EQ(id == whole, c.part.empty()) << c.what << ": a part has rasters of its own";
        r().clear(Rgba::black());
        r().drawTexture(id, {.cx = 32, .cy = 32, .w = 64, .h = 64, .tint = Rgba::white()});
        SDL_Color left = pixelAt(display, 8, 32), right = pixelAt(display, 56, 32);
        EXPECT_EQ(left.r, c.leftRed ? 255 : 0) << c.what;
        EXPECT_EQ(left.b, c.leftRed ? 0 : 255) << c.what;
        EXPECT_EQ(right.r, c.rightRed ? 255 : 0) << c.what;
        EXPECT_EQ(right.b, c.rightRed ? 0 : 255) << c.what;
    }
    EXPECT_EQ(r().texture(kHalves, 64, 64, cases[0].part),
              r().texture(kHalves, 64, 64, cases[0].part))
        << "the same part again is the same raster";
}

TEST_F(RenderTextures, UnusedTexturesGoWhenAskedOrOverTheBudget) {
    TextureId a = r().texture(kHalves, 32, 16);
    TextureId b = r().texture(kHalves, 64, 32);
    EXPECT_EQ(r().textureStats().textures, 2u);
    EXPECT_EQ(r().textureStats().bytes, (32u * 16 + 64 * 32) * 4);
    display.present();
    // Only b is used in this frame: a goes when unused textures are let go.
    EXPECT_EQ(r().texture(kHalves, 64, 32), b);
    r().releaseUnusedTextures();
    EXPECT_EQ(r().textureSize(a), Vec2(0, 0)) << "released";
    EXPECT_EQ(r().textureSize(b), Vec2(64, 32)) << "used in this frame, kept";
    r().drawTexture(a, {.cx = 4, .cy = 4, .w = 8, .h = 8, .tint = Rgba::white()});  // nothing
    TextureId again = r().texture(kHalves, 32, 16);
    EXPECT_NE(again, a) << "asked for again: rasterised again";
    EXPECT_EQ(r().textureSize(again), Vec2(32, 16));

    // Over the budget, what was not used in the frame goes at its end, the oldest use first.
    r().setTextureBudget(64 * 32 * 4);
    display.present();
    EXPECT_EQ(r().texture(kHalves, 64, 32), b);
    display.present();
    eng::render::TextureStats s = r().textureStats();
    EXPECT_EQ(s.textures, 1u);
    EXPECT_EQ(s.bytes, 64u * 32 * 4);
    EXPECT_EQ(s.rasterised, 3u);
    EXPECT_EQ(s.released, 2u);
    EXPECT_EQ(s.peakBytes, (32u * 16 + 64 * 32) * 4);
    // The placeholder for a file that cannot be read stays whatever the budget.
    r().setTextureBudget(0);
    TextureId checker = r().texture(kArt + "missing.svg", 8, 8);
    display.present();
    display.present();
    EXPECT_EQ(r().textureSize(checker), Vec2(16, 16));
}

TEST_F(RenderTextures, SvgDrawnAtTwoSizesShowsItsArtAtBoth) {
    for (int size : {0, 128}) {
        TextureId id = r().texture(kHalves, size, 0);
        r().clear(Rgba::black());
        r().drawTexture(id, {.cx = 32, .cy = 32, .w = 60, .h = 30, .tint = Rgba::white()});
        SDL_Color left = pixelAt(display, 10, 32), right = pixelAt(display, 54, 32);
        EXPECT_EQ(left.r, 255) << size;
        EXPECT_EQ(left.b, 0) << size;
        EXPECT_EQ(right.r, 0) << size;
        EXPECT_EQ(right.b, 255) << size;
    }
}

TEST_F(RenderTextures, PngLoadsAsItIsWhateverSizeIsAsked) {
    TextureId id = r().texture(kArt + "quadrants.png", 256, 256);
    EXPECT_EQ(r().textureSize(id), Vec2(8, 8));
    EXPECT_EQ(r().texture(kArt + "quadrants.png"), id);
}

TEST_F(RenderTextures, UnreadableFilesGiveThePlaceholderAndOneLogLineEach) {
    std::string garbagePng = tempFile("garbage.png"), garbageSvg = tempFile("garbage.svg");
    std::ofstream(garbagePng) << "not a picture";
    std::ofstream(garbageSvg) << "<svg but not really";
    const std::string paths[] = {kArt + "missing.png", kArt + "missing.svg", garbagePng,
                                 garbageSvg};
    for (const std::string& path : paths) {
        eng::log::Capture log;
        TextureId first = 0;
        for (int frame = 0; frame < 3; ++frame) {
            TextureId id = r().texture(path, 32, 32);
            ASSERT_NE(id, 0u) << path;
            if (frame == 0) first = id;
            EXPECT_EQ(id, first) << path;
            r().clear(Rgba::black());
            r().drawTexture(id, {.cx = 32, .cy = 32, .w = 64, .h = 64, .tint = Rgba::white()});
        }
        EXPECT_EQ(log.count(path + ": "), 1u) << path;
        ASSERT_EQ(log.lines().size(), 1u) << path;
        EXPECT_EQ(log.lines()[0].level, eng::log::Level::Error);
        // A magenta and black checker: the top-left check is magenta, its neighbour black.
        SDL_Color check = pixelAt(display, 2, 61), next = pixelAt(display, 18, 61);
        EXPECT_EQ(check.r, 255);
        EXPECT_EQ(check.g, 0);
        EXPECT_EQ(check.b, 255);
        EXPECT_EQ(next.r + next.g + next.b, 0);
    }
    std::remove(garbagePng.c_str());
    std::remove(garbageSvg.c_str());
}

TEST_F(RenderTextures, ReopeningTheDisplayForgetsOldTextures) {
    TextureId id = r().texture(kHalves);
    display.close();
    EXPECT_EQ(r().texture(kHalves), 0u) << "nothing to make textures with";
    EXPECT_EQ(r().textureSize(id), Vec2(0, 0));
    ASSERT_TRUE(display.open({.width = 8, .height = 8, .headless = true}));
    r().drawTexture(
        id, {.cx = 4, .cy = 4, .w = 8, .h = 8, .tint = Rgba::white()});  // an old id draws nothing
    EXPECT_EQ(r().textureSize(r().texture(kHalves)), Vec2(40, 20));
}

}  // namespace
