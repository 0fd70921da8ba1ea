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

TEST_F(RenderTextures, SvgRasterCoversTheAskedSizeInPowerOfTwoSteps) {
    struct Case {
        int w, h;
        Vec2 raster;
    };
    const Case cases[] = {
        {0, 0, {40, 20}},           // its own size
        {44, 0, {40, 20}},          // within the slack of a bucket: reused
        {0, 40, {80, 40}},          // height alone keeps the proportions
        {81, 30, {80, 40}},         // the larger scale of the two decides
        {100, 0, {160, 80}},        // much larger: a sharper raster
        {10, 5, {10, 5}},           // smaller: a smaller raster
        {20, 100, {320, 160}},      // covers both sides, in the SVG's own proportions
        {100000, 0, {2560, 1280}},  // capped below 4096 pixels a side
    };
    for (const Case& c : cases) {
        TextureId id = r().texture(kHalves, c.w, c.h);
        ASSERT_NE(id, 0u);
        EXPECT_EQ(r().textureSize(id), c.raster) << c.w << "x" << c.h;
        EXPECT_EQ(r().texture(kHalves, c.w, c.h), id) << "the same request is cached";
    }
    EXPECT_EQ(r().texture(kHalves, 150, 75), r().texture(kHalves, 160, 0));
    EXPECT_NE(r().texture(kHalves, 160, 0), r().texture(kHalves, 0, 0));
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
