// The values the 2D drawing calls take: texture handles, rectangles and placed quads, all in
// screen pixels with the origin at the bottom-left and y up.
#pragma once

#include <cstdint>

#include "engine/base/math.h"

namespace eng::render {

// A texture the renderer holds; 0 means none. A file that failed to load still gets a real id
// (the placeholder), so 0 only ever means "nothing asked for".
using TextureId = uint32_t;

// An axis-aligned rectangle: x, y is its bottom-left corner.
struct Rect {
    float x = 0, y = 0, w = 0, h = 0;
};

// A part of a picture, in the picture's own units (an SVG's viewBox, a PNG's pixels) from its
// top-left corner, y down as the file writes it. Empty: the whole picture.
struct PicturePart {
    float x = 0, y = 0, w = 0, h = 0;
    bool empty() const { return !(w > 0) || !(h > 0); }
};

// A quad placed on the screen by its centre. The angle turns it counter-clockwise (y up);
// a negative width or height mirrors it like flipX / flipY. The tint multiplies a texture's
// colours, or is the colour of a filled rectangle.
struct DrawQuad {
    float cx = 0, cy = 0, w = 0, h = 0;
    float angleDeg = 0;
    bool flipX = false, flipY = false;
    Rgba tint;
};

}  // namespace eng::render
