// Drawing lands where the game's y-up pixels say, on both headless paths: our pixel loops and
// SDL's software renderer (the path window frames take). Checked by reading back screenshots.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/platform/display.h"
#include "engine/render/renderer.h"
#include "support/test_support.h"

namespace {

using eng::Rgba;
using eng::platform::Display;
using eng::render::DrawQuad;
using eng::render::Rect;

// Draws a few shapes or a texture through the display's renderer, saves the frame as a PNG, reads
// it back and probes single pixels. The fixture opens a fresh 64 x 48 headless display and clears
// it to black, so a test needs to state just what it adds. Shot then carries the frame from
// renderer to probe, and near() compares colours with a small tolerance. The suite runs each test
// once per drawing path, so both paths must meet the same expectations.
const std::string kQuadrants =
    std::string(CHARGEBALL_SOURCE_DIR) + "/tests/content/art/test/quadrants.png";

// Channels are int so that the stream operator prints numbers; a uint8_t would print as a
// character.
struct Rgb {
    int r, g, b;
};

std::ostream& operator<<(std::ostream& os, const Rgb& c) {
    return os << "(" << c.r << "," << c.g << "," << c.b << ")";
}

// Compares channel by channel: with tolerance 3, {252, 3, 0} still passes for red and {251, 0, 0}
// does not.
bool near(Rgb c, Rgb want, int tolerance = 3) {
    return std::abs(c.r - want.r) <= tolerance && std::abs(c.g - want.g) <= tolerance &&
           std::abs(c.b - want.b) <= tolerance;
}

constexpr Rgb kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kWhite{255, 255, 255},
    kBlack{0, 0, 0};

// A screenshot read back from its PNG; at() takes y-up coordinates.
class Shot {
  public:
    // A screenshot that cannot be loaded leaves surface_ null, so tests assert ok() before they
    // call at(), width() or height().
    explicit Shot(Display& display) {
        std::string path = testing_support::scratchFile("render_draw.png");
        EXPECT_TRUE(display.screenshot(path));
        if (SDL_Surface* raw = IMG_Load(path.c_str())) {
            // RGBA32 fixes the byte order in memory as r, g, b, a on any machine, which at()
            // relies on. The conversion makes a new surface, so the loaded one is freed here and
            // the new one in the destructor.
            surface_ = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
            SDL_FreeSurface(raw);
        }
        std::remove(path.c_str());
    }
    ~Shot() {
        if (surface_) SDL_FreeSurface(surface_);
    }
    bool ok() const { return surface_ != nullptr; }
    int width() const { return surface_->w; }
    int height() const { return surface_->h; }
    // Rows are stored top down, so y is flipped: in a 48 high image yUp 10 is row 37 and yUp 0 is
    // row 47. The caller keeps x and yUp inside the image. Rows are stepped by pitch because they
    // may be padded.
    Rgb at(int x, int yUp) const {
        const auto* p = static_cast<const uint8_t*>(surface_->pixels) +
                        (surface_->h - 1 - yUp) * surface_->pitch + x * 4;
        return {p[0], p[1], p[2]};
    }

  private:
    SDL_Surface* surface_ = nullptr;
};

// Parameter: true draws with our pixel loops, false with SDL's software renderer.
class RenderDraw : public ::testing::TestWithParam<bool> {
  protected:
    // The path is chosen before the clear, so everything a test puts on screen comes after the
    // choice. A failed open ends the test before its body runs.
    void SetUp() override {
        ASSERT_TRUE(display.open({.width = 64, .height = 48, .headless = true}));
        r().setPixelLoops(GetParam());
        r().clear(Rgba::black());
    }
    eng::render::Renderer& r() { return display.renderer(); }
    Display display;
};

TEST_P(RenderDraw, RectangleLandsAtItsYUpPlace) {
    r().drawRect({.cx = 20, .cy = 10, .w = 8, .h = 6, .tint = Rgba(1, 0, 0)});
    display.present();
    Shot shot(display);
    ASSERT_TRUE(shot.ok());
    EXPECT_EQ(shot.width(), 64);
    EXPECT_EQ(shot.height(), 48);
    // The rectangle covers x 16..23, y 7..12 (y up).
    for (auto [x, y] : {std::pair{20, 10}, {16, 7}, {23, 12}, {16, 12}, {23, 7}})
        EXPECT_TRUE(near(shot.at(x, y), kRed)) << x << "," << y << " " << shot.at(x, y);
    // The first four probes sit one pixel outside each side. The last, y 37, is where y 10 would
    // land if the picture were upside down (47 - 10).
    for (auto [x, y] : {std::pair{15, 10}, {24, 10}, {20, 6}, {20, 13}, {20, 37}})
        EXPECT_TRUE(near(shot.at(x, y), kBlack)) << x << "," << y << " " << shot.at(x, y);
}

TEST_P(RenderDraw, PositiveAnglesTurnCounterClockwise) {
    // At 30 degrees, 15 px along the bar is about 13 px across and 7.5 px up. The bar is 4 px
    // thick, so a probe rounded to 7 or 8 is still within it.
    r().drawRect({.cx = 32, .cy = 24, .w = 40, .h = 4, .angleDeg = 30, .tint = Rgba(1, 0, 0)});
    Shot shot(display);
    ASSERT_TRUE(shot.ok());
    // 15 px along the bar from its centre: up and to the right, not down.
    EXPECT_TRUE(near(shot.at(32 + 13, 24 + 7), kRed)) << shot.at(45, 31);
    EXPECT_TRUE(near(shot.at(32 - 13, 24 - 8), kRed)) << shot.at(19, 16);
    // The mirrored point, which a clockwise turn would paint red.
    EXPECT_TRUE(near(shot.at(32 + 13, 24 - 8), kBlack)) << shot.at(45, 16);
}

TEST_P(RenderDraw, CircleIsFilledAndRound) {
    r().drawCircle(40, 30, 10, Rgba(0, 1, 0));
    Shot shot(display);
    ASSERT_TRUE(shot.ok());
    // The outer probes lie 8 or 9 px from the centre, inside the radius of 10, so the result does
    // not hang on how the rim is rounded.
    for (auto [x, y] : {std::pair{40, 30}, {40 + 8, 30}, {40, 30 + 8}, {40 - 9, 30}, {40, 30 - 9}})
        EXPECT_TRUE(near(shot.at(x, y), kGreen)) << x << "," << y << " " << shot.at(x, y);
    // Inside the bounding square but outside the circle.
    for (auto [x, y] : {std::pair{40 + 8, 30 + 8}, {40 - 9, 30 - 9}, {40 + 11, 30}, {40, 30 - 11}})
        EXPECT_TRUE(near(shot.at(x, y), kBlack)) << x << "," << y << " " << shot.at(x, y);
}

TEST_P(RenderDraw, ClipKeepsDrawingInsideItUntilCleared) {
    r().setClip(Rect{0, 0, 32, 24});  // the bottom-left quarter
    // This rectangle covers the whole screen, so the black found later can come from the clip
    // alone.
    r().drawRect({.cx = 32, .cy = 24, .w = 64, .h = 48, .tint = Rgba(1, 0, 0)});
    r().setClip(std::nullopt);
    // Lies outside the former clip, so it shows up only if the clip was really lifted.
    r().drawCircle(60, 44, 2, Rgba(0, 0, 1));
    Shot shot(display);
    ASSERT_TRUE(shot.ok());
    EXPECT_TRUE(near(shot.at(5, 5), kRed));
    // The clip covers x 0..31 and y 0..23: this is its last pixel, and the next two probes are
    // just past its right and top sides.
    EXPECT_TRUE(near(shot.at(31, 23), kRed));
    EXPECT_TRUE(near(shot.at(32, 5), kBlack));
    EXPECT_TRUE(near(shot.at(5, 24), kBlack));
    EXPECT_TRUE(near(shot.at(60, 44), kBlue));
}

TEST_P(RenderDraw, TranslucentColoursBlendOverWhatIsThere) {
    r().clear(Rgba::white());
    r().drawRect({.cx = 32, .cy = 24, .w = 20, .h = 20, .tint = Rgba(1, 0, 0, 0.5f)});
    r().drawCircle(10, 10, 5, Rgba(0, 0, 0, 0));  // fully transparent: no trace
    Shot shot(display);
    ASSERT_TRUE(shot.ok());
    // Half red over white keeps red at 255 and halves the others to 127.5; the tolerance accepts
    // either rounding.
    EXPECT_TRUE(near(shot.at(32, 24), {255, 127, 127}, 3)) << shot.at(32, 24);
    EXPECT_TRUE(near(shot.at(10, 10), kWhite));
}

// The colours are those expected on screen after the flip, turn or tint. For a turn of 90,
// counter-clockwise, the green top-right corner moves to the top left, white to the top right and
// red to the bottom left. A magenta tint multiplies green to black.
struct TextureCase {
    const char* name;
    DrawQuad quad;  // position and size are set by the test
    Rgb topLeft, topRight, bottomLeft;
};

// quadrants.png: red top-left, green top-right, blue bottom-left, white bottom-right.
const TextureCase kTextureCases[] = {
    {"plain", {.tint = Rgba::white()}, kRed, kGreen, kBlue},
    {"flipX", {.flipX = true, .tint = Rgba::white()}, kGreen, kRed, kWhite},
    {"flipY", {.flipY = true, .tint = Rgba::white()}, kBlue, kWhite, kRed},
    {"negativeWidthMirrors", {.w = -1, .tint = Rgba::white()}, kGreen, kRed, kWhite},
    {"turned90", {.angleDeg = 90, .tint = Rgba::white()}, kGreen, kWhite, kRed},
    {"turnedMinus90", {.angleDeg = -90, .tint = Rgba::white()}, kBlue, kRed, kWhite},
    {"tinted", {.tint = Rgba(1, 0, 1)}, kRed, kBlack, kBlue},
};

TEST_P(RenderDraw, TexturesKeepTheirOrientationUnderFlipsTurnsAndTints) {
    eng::render::TextureId id = r().texture(kQuadrants);
    ASSERT_NE(id, 0u);
    // An unreadable file would also give a non-zero id, that of a placeholder, so the size shows
    // that the real picture was loaded.
    EXPECT_EQ(r().textureSize(id), eng::Vec2(8, 8));
    for (const TextureCase& c : kTextureCases) {
        r().clear(Rgba::black());
        DrawQuad q = c.quad;
        q.cx = 32;
        q.cy = 24;
        // Of the table's sizes just the sign of w is used: a negative width has to mirror the
        // picture.
        q.w = q.w < 0 ? -32 : 32;  // scaled up four times
        q.h = 32;
        r().drawTexture(id, q);
        Shot shot(display);
        ASSERT_TRUE(shot.ok());
        // The quad spans x 16..47 and y 8..39, so probes 8 px either side of its centre fall in
        // the middle of each quadrant, away from blended seams.
        EXPECT_TRUE(near(shot.at(24, 32), c.topLeft)) << c.name << " " << shot.at(24, 32);
        EXPECT_TRUE(near(shot.at(40, 32), c.topRight)) << c.name << " " << shot.at(40, 32);
        EXPECT_TRUE(near(shot.at(24, 16), c.bottomLeft)) << c.name << " " << shot.at(24, 16);
        EXPECT_TRUE(near(shot.at(32, 4), kBlack)) << c.name << ": drawn beyond its quad";
    }
}

TEST_P(RenderDraw, SourceRectanglePicksPartOfTheTextureFromItsBottomLeft) {
    eng::render::TextureId id = r().texture(kQuadrants);
    // Source rectangles are in texture pixels with y up: {4, 0, 4, 4} is the bottom-right quadrant
    // and {0, 4, 4, 4} the top-left.
    r().drawTexture(id, {.cx = 16, .cy = 24, .w = 16, .h = 16, .tint = Rgba::white()},
                    Rect{4, 0, 4, 4});  // white
    r().drawTexture(id, {.cx = 48, .cy = 24, .w = 16, .h = 16, .tint = Rgba::white()},
                    Rect{0, 4, 4, 4});  // red
    Shot shot(display);
    ASSERT_TRUE(shot.ok());
    // Probes sit 2 px in from opposite corners of each quad. If the whole texture were drawn
    // instead, this one would be blue.
    EXPECT_TRUE(near(shot.at(10, 18), kWhite));
    EXPECT_TRUE(near(shot.at(21, 29), kWhite));
    EXPECT_TRUE(near(shot.at(42, 18), kRed));
    EXPECT_TRUE(near(shot.at(53, 29), kRed));
}

// The lambda gives the two runs readable names in the test output; googletest needs them unique
// and without spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(Paths, RenderDraw, ::testing::Values(true, false), [](const auto& info) {
    return info.param ? "PixelLoops" : "SdlRenderer";
});

}  // namespace
