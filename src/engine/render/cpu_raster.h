// Pixel loops that draw headless frames straight into the frame's memory: textured or filled
// quads (scaled, turned, mirrored, tinted) and filled circles, alpha-blended the way the window's
// renderer blends. They exist because SDL's software renderer takes several times our frame
// budget for scaled, tinted or turned sprites. Coordinates here are SDL's: origin top-left, y
// down, angles clockwise; pixels are ARGB8888.
#pragma once

#include <cstdint>

namespace eng::render::cpu {

struct Image {
    uint32_t* pixels = nullptr;
    int width = 0, height = 0;
    int pitch = 0;  // in pixels
};

struct ConstImage {
    const uint32_t* pixels = nullptr;
    int width = 0, height = 0;
    int pitch = 0;  // in pixels
};

// Half-open pixel box: x0 <= x < x1, y0 <= y < y1.
struct Box {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

struct Colour8 {
    uint8_t r = 255, g = 255, b = 255, a = 255;
};

// A quad by its centre and size; a pixel is covered when its centre lies inside.
struct Placement {
    float cx = 0, cy = 0, w = 0, h = 0;
    float angleRad = 0;  // clockwise on the screen
    bool flipX = false, flipY = false;
};

// Draws `source` (the `rect` part of `image`) over the quad, multiplied by `tint`; with no
// source, fills the quad with `tint`. Nearest texel, so frames are the same on every machine.
struct Source {
    ConstImage image;
    Box rect;
    // Optional: for each image row, the first and one past the last texel that is not fully
    // transparent (see visibleExtents). Upright quads skip what lies outside.
    const uint16_t* rowExtents = nullptr;
};
void drawQuad(Image dst, Box clip, const Source* source, const Placement& quad, Colour8 tint);

// Fills `out` (two values per row) with each row's visible extent, for Source::rowExtents.
void visibleExtents(ConstImage image, uint16_t* out);

void fillCircle(Image dst, Box clip, float cx, float cy, float radius, Colour8 colour);

}  // namespace eng::render::cpu
