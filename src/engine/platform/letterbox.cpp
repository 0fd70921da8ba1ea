#include "engine/platform/letterbox.h"

#include <algorithm>
#include <cmath>

namespace eng::platform {

FrameRect letterbox(int windowW, int windowH, float aspect) {
    FrameRect f{0, 0, std::max(windowW, 0), std::max(windowH, 0)};
    if (!(aspect > 0) || windowW <= 0 || windowH <= 0) return f;
    // A bar narrower than a pixel is no bar: the frame then keeps the window's whole width.
    const double wantW = static_cast<double>(windowH) * aspect;
    if (wantW <= windowW - 1.0) {
        f.w = std::max(1, static_cast<int>(std::lround(wantW)));
    } else {
        f.h = std::max(1, std::min(windowH, static_cast<int>(std::lround(windowW / aspect))));
    }
    f.x = (windowW - f.w) / 2;
    f.y = (windowH - f.h) / 2;
    return f;
}

}  // namespace eng::platform
