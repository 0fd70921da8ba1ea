// Where the game's frame sits in a window of another shape: the largest rectangle of the
// design's proportions, centred, with bars above and below (a tall window) or at the sides (a
// wide one). Everything the game draws and every pointer position lives inside it, so the whole
// design shows at any window shape and a press lands where it looks as if it does.
#pragma once

namespace eng::platform {

// In window pixels, from the top-left corner.
struct FrameRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const FrameRect&) const = default;
};

// The frame of `aspect` (width / height) inside a windowW x windowH window; the whole window
// when aspect is 0 (or less) or the window has no size.
FrameRect letterbox(int windowW, int windowH, float aspect);

}  // namespace eng::platform
