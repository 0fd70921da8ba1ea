// Text in the game's font: Japanese and Latin glyphs show, the anchor places the measured box,
// outlines and colours apply, the cache stays bounded, and a missing font is reported once.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/base/log.h"
#include "engine/platform/display.h"
#include "engine/render/renderer.h"
#include "support/test_support.h"

namespace {

using eng::Rgba;
using eng::Vec2;
using eng::platform::Display;

// Draws strings on a 640 x 120 headless display and judges them by where their pixels fall, not by
// comparing against stored pictures. inkOf() takes a screenshot and reduces it to an Ink, which
// the tests hold against the box that measureText() gave for the same string and size. The
// background colour passed to inkOf() must be exactly the one the screen was cleared to. The cache
// test reads the renderer's counters instead of pixels, and the missing font test reads the log as
// well.
const char* const kSample = "ノーマル ひっぱり CheckPoint! 1:05 ×12";

// What a screenshot shows, reduced to the lit pixels' count, bounds (y up) and colours.
struct Ink {
    int count = 0;
    // The bounds start inverted so that the first lit pixel replaces them all. With no ink they
    // stay that way, so count has to be checked before they mean anything.
    int minX = 1 << 30, maxX = -1, minY = 1 << 30, maxY = -1;
    // Smoothed edge pixels match neither colour, so they add to count but not to pure or outlined.
    int pure = 0;      // pixels of exactly the text colour
    int outlined = 0;  // pixels of exactly the outline colour
};

// Background pixels are skipped before the colours are compared, so an outline colour equal to the
// background leaves outlined at 0; tests without an outline pass black that way. A screenshot that
// fails to load gives an empty Ink.
Ink inkOf(Display& display, SDL_Color background, SDL_Color text, SDL_Color outline) {
    std::string path = testing_support::scratchFile("render_text.png");
    Ink ink;
    EXPECT_TRUE(display.screenshot(path));
    SDL_Surface* raw = IMG_Load(path.c_str());
    std::remove(path.c_str());
    if (!raw) return ink;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    for (int row = 0; row < s->h; ++row) {
        for (int x = 0; x < s->w; ++x) {
            const auto* p = static_cast<const uint8_t*>(s->pixels) + row * s->pitch + x * 4;
            auto is = [&](SDL_Color c) { return p[0] == c.r && p[1] == c.g && p[2] == c.b; };
            if (is(background)) continue;
            // Surface rows run top down: in a 120 high image row 0 becomes y 119.
            int y = s->h - 1 - row;
            ++ink.count;
            ink.minX = std::min(ink.minX, x);
            ink.maxX = std::max(ink.maxX, x);
            ink.minY = std::min(ink.minY, y);
            ink.maxY = std::max(ink.maxY, y);
            ink.pure += is(text);
            ink.outlined += is(outline);
        }
    }
    SDL_FreeSurface(s);
    return ink;
}

// Matched exactly, with no tolerance. kGrey is what a clear to 0.5 gives (127.5 rounded up); one
// step off and the whole background would count as ink.
const SDL_Color kBlack{0, 0, 0, 255}, kWhite{255, 255, 255, 255}, kGrey{128, 128, 128, 255},
    kRed{255, 0, 0, 255};

class RenderText : public ::testing::Test {
  protected:
    // The fixture is built anew for each test, so the renderer's text counters start from zero,
    // which the exact counts in the cache test need.
    void SetUp() override {
        ASSERT_TRUE(display.open({.width = 640, .height = 120, .headless = true}));
    }
    eng::render::Renderer& r() { return display.renderer(); }
    Display display;
};

TEST_F(RenderText, JapaneseAndLatinTextShowsInsideItsMeasuredBox) {
    Vec2 box = r().measureText(kSample, 32);
    ASSERT_GT(box.x, 300);
    ASSERT_GT(box.y, 20);
    r().clear(Rgba::black());
    r().drawText(kSample, 32, 320, 60, Rgba::white());
    Ink ink = inkOf(display, kBlack, kWhite, kBlack);
    EXPECT_GT(ink.count, 2000);
    EXPECT_GT(ink.pure, 500);
    // Without an anchor the box is centred on the position: a 400 px wide box at x 320 spans 120
    // to 520. The extra pixel allows for rounding.
    EXPECT_GE(ink.minX, 320 - box.x / 2 - 1);
    EXPECT_LE(ink.maxX, 320 + box.x / 2 + 1);
    EXPECT_GE(ink.minY, 60 - box.y / 2 - 1);
    EXPECT_LE(ink.maxY, 60 + box.y / 2 + 1);
    // The kana on the left are glyphs, not a gap.
    EXPECT_LT(ink.minX, 320 - box.x / 2 + 10);
}

TEST_F(RenderText, AnchorSaysWhichPointOfTheBoxSitsAtThePosition) {
    struct Case {
        Vec2 anchor, at;
    };
    const Case cases[] = {
        {{0, 0}, {10, 10}}, {{1, 1}, {630, 110}}, {{0.5f, 0.5f}, {320, 60}}, {{0, 1}, {10, 110}}};
    Vec2 box = r().measureText("CheckPoint!", 40);
    for (const Case& c : cases) {
        r().clear(Rgba::black());
        r().drawText("CheckPoint!", 40, c.at.x, c.at.y, Rgba::white(), c.anchor);
        Ink ink = inkOf(display, kBlack, kWhite, kBlack);
        // The anchor is a fraction of the box, with y up: for {1, 1} at (630, 110) a 200 x 50 box
        // has its left side at 430 and its bottom at 60.
        float left = c.at.x - c.anchor.x * box.x, bottom = c.at.y - c.anchor.y * box.y;
        // Must stop the test here, as the bounds of an empty Ink say nothing.
        ASSERT_GT(ink.count, 100);
        EXPECT_GE(ink.minX, left - 1) << c.anchor.x << "," << c.anchor.y;
        EXPECT_LE(ink.maxX, left + box.x) << c.anchor.x << "," << c.anchor.y;
        EXPECT_GE(ink.minY, bottom - 1) << c.anchor.x << "," << c.anchor.y;
        EXPECT_LE(ink.maxY, bottom + box.y) << c.anchor.x << "," << c.anchor.y;
        // Glyphs reach close to the box's sides, so the box is not far too big.
        EXPECT_LT(ink.minX, left + 6);
        EXPECT_GT(ink.maxX, left + box.x - 6);
    }
}

TEST_F(RenderText, MeasureGrowsWithTheStringAndTheSize) {
    // Ordered so that each string is wider than the one before.
    const char* const growing[] = {"1", "12", "1:05", "1:05 ×12", "CheckPoint! 1:05 ×12", kSample};
    Vec2 previous;
    for (const char* text : growing) {
        Vec2 size = r().measureText(text, 24);
        EXPECT_GT(size.x, previous.x) << text;
        // Skipped for the first string, which has nothing to compare with. Single lines share one
        // height whatever script they hold, so height does not depend on the glyphs.
        if (previous.y > 0) {
            EXPECT_EQ(size.y, previous.y) << text;
        }
        previous = size;
    }
    // Twice the size should give about twice the width; 1.8 leaves room for rounding to whole
    // pixels.
    EXPECT_GT(r().measureText("ひっぱり", 48).x, r().measureText("ひっぱり", 24).x * 1.8f);
    EXPECT_EQ(r().measureText("ひっぱり", 24.4f), r().measureText("ひっぱり", 24));
    EXPECT_EQ(r().measureText("", 24), Vec2(0, 0));
    Vec2 one = r().measureText("ノーマル", 24), two = r().measureText("ノーマル\nひっぱり!", 24);
    // A line break adds height, and the box stays at least as wide as its first line.
    EXPECT_GE(two.x, one.x);
    EXPECT_GT(two.y, one.y * 1.8f);
}

TEST_F(RenderText, MeasureAgreesWithWhatIsDrawn) {
    for (const char* text : {"CheckPoint!", "ノーマル\nひっぱり!", "a\n", "×12"}) {
        // Measured before the draw on purpose: afterwards both values would come from the cached
        // string, and the comparison would prove nothing. "a\n" covers a string that ends in a
        // line break.
        Vec2 measured = r().measureText(text, 30);
        r().drawText(text, 30, 100, 60, Rgba::white(), {0, 0});
        // Now cached: measured from the rendered string itself.
        EXPECT_EQ(r().measureText(text, 30), measured) << text;
    }
}

TEST_F(RenderText, ColourAndOutlineApply) {
    r().clear(Rgba(0.5f, 0.5f, 0.5f));  // 128 grey
    r().drawText("O", 60, 320, 60, Rgba(1, 0, 0));
    Ink plain = inkOf(display, kGrey, kRed, kBlack);
    EXPECT_GT(plain.pure, 50);
    EXPECT_EQ(plain.outlined, 0);

    // Cleared again, or the first letter's pixels would be counted with the second's.
    r().clear(Rgba(0.5f, 0.5f, 0.5f));
    r().drawText("O", 60, 320, 60, Rgba(1, 0, 0), {0.5f, 0.5f}, 3, Rgba::black());
    Ink outlined = inkOf(display, kGrey, kRed, kBlack);
    EXPECT_GT(outlined.pure, 50);
    EXPECT_GT(outlined.outlined, 100);
    // A 3 px outline adds about 6 px to the width, 3 on each side; asking for more than 4 leaves
    // slack for smoothed edges.
    EXPECT_GT(outlined.maxX - outlined.minX, plain.maxX - plain.minX + 4);
}

TEST_F(RenderText, CacheStaysBoundedAndReusesWhatItHolds) {
    // All the strings differ, so each needs a rendering of its own and the cache must drop old
    // ones to keep within its limits.
    for (int i = 0; i < 10000; ++i)
        r().drawText("score " + std::to_string(i), 12, 320, 60, Rgba::white());
    eng::render::TextCacheStats stats = r().textCacheStats();
    EXPECT_EQ(stats.renders, 10000u);
    EXPECT_LE(stats.entries, stats.maxEntries);
    EXPECT_LE(stats.bytes, stats.budgetBytes);
    EXPECT_GT(stats.entries, 0u);

    // Two hundred draws but two distinct renderings, one plain and one with a 2 px outline, hence
    // 10002 below. The changing alpha and the different anchor must reuse them.
    for (int frame = 0; frame < 100; ++frame) {
        r().drawText("CheckPoint!", 20, 320, 60, Rgba(1, 1, 1, frame / 100.0f));
        r().drawText("CheckPoint!", 20, 320, 60, Rgba::white(), {0, 0}, 2, Rgba::black());
    }
    EXPECT_EQ(r().textCacheStats().renders, 10002u) << "colour and place do not re-render";
}

TEST_F(RenderText, MissingFontLogsOnceAndDrawsNothing) {
    eng::log::Capture log;
    const std::string gameFont = r().fontPath();
    r().setFontPath("/nonexistent/font.ttf");
    r().clear(Rgba::black());
    // Ten attempts in all, a draw and a measure per frame, have to share one log line.
    for (int frame = 0; frame < 5; ++frame) {
        r().drawText(kSample, 32, 320, 60, Rgba::white());
        EXPECT_EQ(r().measureText(kSample, 32), Vec2(0, 0));
    }
    EXPECT_EQ(log.count("/nonexistent/font.ttf"), 1u);
    EXPECT_EQ(inkOf(display, kBlack, kWhite, kBlack).count, 0);

    // Setting a path again must also clear the remembered failure, or the measure below would
    // still be empty.
    r().setFontPath(gameFont);
    EXPECT_GT(r().measureText(kSample, 32).x, 0) << "a font that exists works again";
}

}  // namespace
