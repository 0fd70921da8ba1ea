/*
 * Turns a display's frame into an in-memory RGBA picture, by way of a temporary PNG, and answers
 * questions about its pixels.
 */
#include "support/screenshot.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <cstdint>

#include "support/test_support.h"

namespace testing_support {

std::ostream& operator<<(std::ostream& os, const Rgb& c) {
    return os << "(" << c.r << "," << c.g << "," << c.b << ")";
}

Shot::Shot(eng::platform::Display& display) {
    TempDir dir;
    std::string path = dir.file("shot.png");
    EXPECT_TRUE(display.screenshot(path));
    if (SDL_Surface* raw = IMG_Load(path.c_str())) {
        s_ = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(raw);
    }
}

Shot::~Shot() {
    if (s_) SDL_FreeSurface(s_);
}

Rgb Shot::at(int x, int y) const {
    if (!s_ || x < 0 || y < 0 || x >= s_->w || y >= s_->h) return {};
    // Surface rows start at the top, so y is flipped: with 720 rows, y = 0 reads row 719.
    const auto* p = static_cast<const uint8_t*>(s_->pixels) + (s_->h - 1 - y) * s_->pitch + x * 4;
    return {p[0], p[1], p[2]};
}

int Shot::countOther(int x0, int y0, int x1, int y1, Rgb c) const {
    int n = 0;
    // Pixels outside the frame read as -1, -1, -1, so they count as different from a real colour.
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) n += at(x, y) == c ? 0 : 1;
    return n;
}

}  // namespace testing_support
