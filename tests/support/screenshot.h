// The last frame of a headless display read back from its screenshot, pixel by pixel (y up),
// for tests that check what was drawn.
#pragma once

#include <ostream>

#include "engine/platform/display.h"

struct SDL_Surface;

namespace testing_support {

struct Rgb {
    int r = -1, g = -1, b = -1;
    bool operator==(const Rgb&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Rgb& c);

class Shot {
  public:
    explicit Shot(eng::platform::Display& display);
    ~Shot();
    Shot(const Shot&) = delete;
    Shot& operator=(const Shot&) = delete;

    // The colour at a pixel; an impossible colour outside the frame.
    Rgb at(int x, int y) const;
    // Pixels in the box [x0, x1) x [y0, y1) that differ from `c`.
    int countOther(int x0, int y0, int x1, int y1, Rgb c) const;

  private:
    SDL_Surface* s_ = nullptr;
};

}  // namespace testing_support
