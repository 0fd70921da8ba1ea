// The display opens headless without any video device, reports failures in one line, and
// (under SDL's dummy video driver, still with no X server) opens a real window whose frames
// screenshot the same way.
#include "engine/platform/display.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <tuple>

#include "engine/base/log.h"
#include "support/test_support.h"

namespace {

using eng::Rgba;
using eng::platform::Display;
using eng::platform::DisplayOptions;

std::string tempFile(const std::string& name) {
    return testing_support::scratchFile("platform_display_" + name);
}

// The colour (r, g, b, a) at y-up x, y of a fresh screenshot.
std::tuple<int, int, int, int> pixel(Display& display, int x, int y) {
    std::string path = tempFile("shot.png");
    EXPECT_TRUE(display.screenshot(path));
    SDL_Surface* raw = IMG_Load(path.c_str());
    std::remove(path.c_str());
    if (!raw) return {-1, -1, -1, -1};
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    const auto* p = static_cast<const uint8_t*>(s->pixels) + (s->h - 1 - y) * s->pitch + x * 4;
    std::tuple<int, int, int, int> c{p[0], p[1], p[2], p[3]};
    SDL_FreeSurface(s);
    return c;
}

const std::tuple<int, int, int, int> kRed{255, 0, 0, 255}, kBlack{0, 0, 0, 255};

TEST(PlatformDisplay, HeadlessOpensWithoutVideoAndCloses) {
    Display display;
    EXPECT_FALSE(display.isOpen());
    const Uint32 videoBefore = SDL_WasInit(SDL_INIT_VIDEO);
    ASSERT_TRUE(display.open({.width = 320, .height = 200, .headless = true}));
    EXPECT_TRUE(display.isOpen());
    EXPECT_TRUE(display.headless());
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), videoBefore) << "headless starts no video";
    EXPECT_EQ(display.width(), 320);
    EXPECT_EQ(display.height(), 200);
    EXPECT_EQ(display.renderer().width(), 320);
    EXPECT_EQ(display.renderer().height(), 200);
    std::vector<eng::platform::Event> events;
    display.pollEvents(events);
    EXPECT_TRUE(events.empty());
    display.setFullscreen(true);
    EXPECT_FALSE(display.fullscreen()) << "a headless frame has no screen to fill";

    display.renderer().clear(Rgba::black());
    display.renderer().drawRect({.cx = 40, .cy = 30, .w = 10, .h = 10, .tint = Rgba(1, 0, 0)});
    display.present();
    EXPECT_EQ(pixel(display, 40, 30), kRed);
    EXPECT_EQ(pixel(display, 40, 200 - 1 - 30), kBlack) << "not mirrored";

    display.close();
    EXPECT_FALSE(display.isOpen());
    EXPECT_EQ(display.width(), 0);
    // A closed display's renderer takes calls and does nothing.
    display.renderer().drawRect({.cx = 1, .cy = 1, .w = 1, .h = 1, .tint = Rgba::white()});
    display.renderer().drawText("1:05", 20, 0, 0, Rgba::white());
    EXPECT_EQ(display.renderer().measureText("1:05", 20), eng::Vec2(0, 0));
}

TEST(PlatformDisplay, FailuresLogOneLineAndReturnFalse) {
    Display display;
    {
        eng::log::Capture log;
        EXPECT_FALSE(display.open({.width = 0, .height = 200, .headless = true}));
        EXPECT_FALSE(display.isOpen());
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_TRUE(log.contains("display: "));
    }
    {
        eng::log::Capture log;
        EXPECT_FALSE(display.screenshot(tempFile("closed.png")));
        EXPECT_EQ(log.count("closed.png"), 1u);
    }
    ASSERT_TRUE(display.open({.width = 16, .height = 16, .headless = true}));
    {
        eng::log::Capture log;
        std::string bad = "/nonexistent-folder/shot.png";
        EXPECT_FALSE(display.screenshot(bad));
        EXPECT_EQ(log.count(bad + ": "), 1u);
    }
}

TEST(PlatformDisplay, WindowUnderTheDummyVideoDriverDrawsAndScreenshots) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);  // never a real window from the tests
    const Uint32 videoBefore = SDL_WasInit(SDL_INIT_VIDEO);
    Display display;
    ASSERT_TRUE(display.open({.width = 160, .height = 100, .vsync = false, .title = "test"}));
    EXPECT_FALSE(display.headless());
    EXPECT_EQ(display.width(), 160);
    EXPECT_EQ(display.height(), 100);
    // Drawn straight into the window: the screenshot reads the frame back before it is shown.
    for (int frame = 0; frame < 2; ++frame) {  // the second frame draws after a present
        std::vector<eng::platform::Event> events;
        display.pollEvents(events);
        display.renderer().clear(Rgba::black());
        display.renderer().setClip(eng::render::Rect{0, 0, 80, 100});
        display.renderer().drawRect({.cx = 20, .cy = 15, .w = 10, .h = 10, .tint = Rgba(1, 0, 0)});
        display.renderer().drawRect({.cx = 120, .cy = 15, .w = 10, .h = 10, .tint = Rgba(1, 0, 0)});
        display.renderer().setClip(std::nullopt);
        EXPECT_EQ(pixel(display, 20, 15), kRed) << frame;
        EXPECT_EQ(pixel(display, 20, 100 - 1 - 15), kBlack) << frame << ": not mirrored";
        EXPECT_EQ(pixel(display, 120, 15), kBlack) << frame << ": outside the clip";
        display.present();
    }
    display.close();
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), videoBefore) << "closing stops the video it started";
}

// Every pixel of a fresh screenshot, RGBA.
std::vector<uint8_t> allPixels(Display& display) {
    std::string path = tempFile("whole.png");
    EXPECT_TRUE(display.screenshot(path));
    SDL_Surface* raw = IMG_Load(path.c_str());
    std::remove(path.c_str());
    if (!raw) return {};
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    std::vector<uint8_t> out;
    for (int y = 0; y < s->h; ++y) {
        const auto* row = static_cast<const uint8_t*>(s->pixels) + y * s->pitch;
        out.insert(out.end(), row, row + s->w * 4);
    }
    SDL_FreeSurface(s);
    return out;
}

// A browser may take the drawing context away mid-game and give it back later: meanwhile
// nothing is drawn and nothing fails; afterwards pictures and text come out as before, made
// again on the new renderer.
TEST(PlatformDisplay, GraphicsTakenAwayAndGivenBackDrawTheSameFrameAgain) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    const std::string picture =
        testing_support::sourceContentFolder() + "/art/frontend/arrow_left.svg";
    for (bool headless : {true, false}) {
        SCOPED_TRACE(headless ? "headless" : "window");
        Display display;
        ASSERT_TRUE(
            display.open({.width = 160, .height = 100, .headless = headless, .vsync = false}));
        auto drawFrame = [&] {
            eng::render::Renderer& r = display.renderer();
            r.clear(Rgba(0.1f, 0.2f, 0.3f));
            r.drawTexture(r.texture(picture, 60, 60),
                          {.cx = 40, .cy = 50, .w = 60, .h = 60, .tint = Rgba::white()});
            r.drawText("ステージ 1:05", 18, 110, 50, Rgba::white(), {0.5f, 0.5f}, 2);
        };
        drawFrame();
        const std::vector<uint8_t> before = allPixels(display);
        display.present();
        const uint64_t madeBefore = display.renderer().textureStats().rasterised;
        ASSERT_GT(madeBefore, 0u);

        eng::log::Capture capture;
        display.dropGraphics();
        EXPECT_TRUE(display.graphicsDropped());
        for (int frame = 0; frame < 3; ++frame) {
            drawFrame();  // the game plays on unseen
            display.present();
        }
        EXPECT_EQ(display.renderer().textureStats().textures, 0u) << "nothing is held meanwhile";

        ASSERT_TRUE(display.restoreGraphics());
        EXPECT_FALSE(display.graphicsDropped());
        drawFrame();
        EXPECT_EQ(allPixels(display), before) << "the same frame, made again";
        EXPECT_EQ(display.renderer().textureStats().rasterised, madeBefore);
        EXPECT_EQ(display.width(), 160);
        display.present();
        EXPECT_TRUE(capture.texts(eng::log::Level::Error).empty());
    }
}

}  // namespace

namespace {

// The game's frame keeps its 16:9 inside a window of another shape: the renderer's screen is the
// frame, everything drawn lands inside it (nothing spills into the bars, clip or not), and the
// bars keep the colour the frame was cleared to. Headless and in a window alike.
TEST(PlatformDisplay, AFrameOfFixedProportionsSitsInsideBars) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    const std::tuple<int, int, int, int> kBlue{0, 0, 255, 255};
    for (bool headless : {true, false}) {
        SCOPED_TRACE(headless ? "headless" : "window");
        Display display;
        // 720 x 1280, upright: a 720 x 405 frame with 437 pixels above it and 438 below.
        ASSERT_TRUE(display.open({.width = 720,
                                  .height = 1280,
                                  .headless = headless,
                                  .vsync = false,
                                  .aspect = 16.0f / 9.0f}));
        EXPECT_EQ(display.width(), 720);
        EXPECT_EQ(display.height(), 405);
        EXPECT_EQ(display.renderer().width(), 720);
        EXPECT_EQ(display.renderer().height(), 405);
        eng::render::Renderer& r = display.renderer();
        r.clear(Rgba(0, 0, 1));
        r.drawRect({.cx = 360, .cy = 202.5f, .w = 720, .h = 405, .tint = Rgba(1, 0, 0)});
        r.drawRect({.cx = 360, .cy = -100, .w = 720, .h = 150, .tint = Rgba(0, 1, 0)});
        r.drawCircle(360, 500, 80, Rgba(0, 1, 0));
        r.drawText("1:05", 40, 360, 420, Rgba::white());
        r.setClip(eng::render::Rect{-50, -50, 900, 900});  // a clip past the frame's edges
        r.drawRect({.cx = 360, .cy = 450, .w = 720, .h = 60, .tint = Rgba(0, 1, 0)});
        r.setClip(std::nullopt);
        EXPECT_EQ(pixel(display, 10, 438), kRed) << "the frame's bottom row";
        EXPECT_EQ(pixel(display, 700, 438 + 404), kRed) << "its top row";
        EXPECT_EQ(pixel(display, 10, 437), kBlue) << "the bar below";
        EXPECT_EQ(pixel(display, 360, 438 + 405), kBlue) << "the bar above";
        EXPECT_EQ(pixel(display, 360, 100), kBlue);
        EXPECT_EQ(pixel(display, 360, 1200), kBlue);
        display.present();
    }
}

}  // namespace
