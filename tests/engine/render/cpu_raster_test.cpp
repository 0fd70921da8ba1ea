// The headless pixel loops blend every pixel of a span alike, whether it falls in a block of
// four or in the tail, and as SDL's blend mode does: colour = src * a + dst * (1 - a).
#include "engine/render/cpu_raster.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

namespace {

using namespace eng::render::cpu;

int channel(uint32_t p, int shift) {
    return static_cast<int>((p >> shift) & 255);
}

TEST(RenderPixelLoops, EveryPixelOfASpanBlendsAlikeAtEveryWidth) {
    const uint32_t background = 0xff204060u;
    // A texture whose texels all hold one translucent colour.
    const uint32_t texel = 0x80ff8000u;  // alpha 128, orange
    std::vector<uint32_t> texture(3 * 3, texel);
    Source source{{texture.data(), 3, 3, 3}, {0, 0, 3, 3}};
    struct Case {
        const Source* source;
        Colour8 tint;
        int r, g, b;  // expected, by the blend formula
    };
    auto mix = [](int s, int d, int a) { return (s * a + d * (255 - a) + 127) / 255; };
    const Case cases[] = {
        {nullptr, {255, 255, 255, 64}, mix(255, 0x20, 64), mix(255, 0x40, 64), mix(255, 0x60, 64)},
        {&source,
         {255, 255, 255, 255},
         mix(255, 0x20, 128),
         mix(128, 0x40, 128),
         mix(0, 0x60, 128)},
        {&source, {255, 0, 255, 128}, mix(255, 0x20, 64), mix(0, 0x40, 64), mix(0, 0x60, 64)},
    };
    for (const Case& c : cases) {
        for (int width = 1; width <= 11; ++width) {
            std::vector<uint32_t> pixels(16 * 3, background);
            Image image{pixels.data(), 16, 3, 16};
            drawQuad(image, {0, 0, 16, 3}, c.source, {width / 2.0f + 1, 1.5f, float(width), 1},
                     c.tint);
            for (int x = 0; x < 16; ++x) {
                uint32_t p = pixels[16 + x];
                bool inside = x >= 1 && x < 1 + width;
                if (!inside) {
                    EXPECT_EQ(p, background) << "width " << width << " x " << x;
                    continue;
                }
                EXPECT_EQ(p, pixels[16 + 1]) << "width " << width << " x " << x;
                EXPECT_LE(std::abs(channel(p, 16) - c.r), 1) << "width " << width;
                EXPECT_LE(std::abs(channel(p, 8) - c.g), 1) << "width " << width;
                EXPECT_LE(std::abs(channel(p, 0) - c.b), 1) << "width " << width;
            }
            EXPECT_EQ(pixels[1], background) << "rows outside stay";
        }
    }
}

// A quad turned by a right angle covers the pixels of the upright quad with its sides swapped,
// whichever way it turns and however the float of the angle rounds.
TEST(RenderPixelLoops, AQuadTurnedByARightAngleKeepsItsShape) {
    const float kDeg2Rad = 3.14159265f / 180;
    std::vector<uint32_t> texture(20 * 160, 0xffffffffu);
    const Source textured{{texture.data(), 20, 160, 20}, {0, 0, 20, 160}};
    auto coverage = [&](const Placement& q, const Source* source) {
        std::vector<uint32_t> pixels(200 * 200, 0xff000000u);
        Image image{pixels.data(), 200, 200, 200};
        drawQuad(image, {0, 0, 200, 200}, source, q, {255, 255, 255, 255});
        int count = 0, minX = 200, maxX = -1;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 200; ++x)
                if (pixels[y * 200 + x] != 0xff000000u) {
                    ++count;
                    minX = std::min(minX, x);
                    maxX = std::max(maxX, x);
                }
        return std::make_pair(count, maxX - minX + 1);
    };
    for (const Source* source : {static_cast<const Source*>(nullptr), &textured}) {
        const auto upright = coverage({100, 100, 20, 160, 0, false, false}, source);
        ASSERT_EQ(upright.first, 20 * 160);
        for (float degrees : {90.f, -90.f, 270.f, -270.f, 450.f, 89.9999f}) {
            SCOPED_TRACE(std::to_string(degrees) + (source ? " textured" : " solid"));
            const auto turned =
                coverage({100, 100, 160, 20, degrees * kDeg2Rad, false, false}, source);
            EXPECT_NEAR(turned.first, upright.first, 160);
            EXPECT_NEAR(turned.second, 20, 1);
        }
    }
}

// A shape placed far off the frame (a pointer at 3e9, a NaN from a broken value) draws nothing
// and stays defined: no float beyond an int's range is turned into one.
TEST(RenderPixelLoops, ShapesFarOffTheFrameDrawNothing) {
    std::vector<uint32_t> pixels(64 * 64, 0xff000000u);
    Image image{pixels.data(), 64, 64, 64};
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (float far : {3e9f, -3e9f, 1e38f, -1e38f, nan}) {
        SCOPED_TRACE(far);
        fillCircle(image, {0, 0, 64, 64}, far, 32, 10, {255, 255, 255, 255});
        fillCircle(image, {0, 0, 64, 64}, 32, far, 10, {255, 255, 255, 255});
        for (float angle : {0.f, 0.5f})
            drawQuad(image, {0, 0, 64, 64}, nullptr, {far, far, 10, 10, angle, false, false},
                     {255, 255, 255, 255});
        EXPECT_TRUE(
            std::all_of(pixels.begin(), pixels.end(), [](uint32_t p) { return p == 0xff000000u; }));
    }
}

}  // namespace
