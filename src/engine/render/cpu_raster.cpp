// Headless pixel loops: one span per row, worked out from where the row enters and leaves the
// quad, so no pixel outside it is visited.
#include "engine/render/cpu_raster.h"

#include <algorithm>
#include <cmath>

namespace eng::render::cpu {
namespace {

// x * y / 255, exact for 0..255 inputs.
inline uint32_t mul255(uint32_t x, uint32_t y) {
    uint32_t t = x * y + 128;
    return (t + (t >> 8)) >> 8;
}

// Source-over blending, as SDL_BLENDMODE_BLEND does it: colour = src * a + dst * (1 - a),
// alpha = a + dst alpha * (1 - a).
inline void blend(uint32_t& dst, uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
    if (a == 0) return;
    if (a == 255) {
        dst = 0xff000000u | (r << 16) | (g << 8) | b;
        return;
    }
    uint32_t d = dst;
    uint32_t inv = 255 - a;
    uint32_t dr = (d >> 16) & 255, dg = (d >> 8) & 255, db = d & 255, da = d >> 24;
    dr = mul255(r, a) + mul255(dr, inv);
    dg = mul255(g, a) + mul255(dg, inv);
    db = mul255(b, a) + mul255(db, inv);
    da = a + mul255(da, inv);
    dst = (da << 24) | (dr << 16) | (dg << 8) | db;
}

Box intersect(Box clip, const Image& dst) {
    return {std::max(clip.x0, 0), std::max(clip.y0, 0), std::min(clip.x1, dst.width),
            std::min(clip.y1, dst.height)};
}

// Narrows [lo, hi) to the pixel steps k at which start + k * step lies in [0, 1).
void narrowToUnit(float start, float step, int& lo, int& hi) {
    if (std::fabs(step) < 1e-12f) {
        if (start < 0 || start >= 1) hi = lo;
        return;
    }
    float a = (0 - start) / step, b = (1 - start) / step;
    if (a > b) std::swap(a, b);
    lo = std::max(lo, static_cast<int>(std::ceil(a)));
    hi = std::min(hi, static_cast<int>(std::ceil(b)));
}


// One row of texels over [lo, hi) of `row`, stepping through the texture in 16.16 fixed point.
// Separate copies for tinted and untinted sprites keep the common untinted case lean.
template <bool kTinted>
void texelSpan(uint32_t* row, int lo, int hi, const uint32_t* texels, int pitch, int sw, int sh,
               int32_t u, int32_t du, int32_t v, int32_t dv, Colour8 tint) {
    const uint32_t tr = tint.r, tg = tint.g, tb = tint.b, ta = tint.a;
    for (int k = lo; k < hi; ++k, u += du, v += dv) {
        int tx = std::clamp(u >> 16, 0, sw - 1);
        int ty = std::clamp(v >> 16, 0, sh - 1);
        uint32_t p = texels[ty * pitch + tx];
        uint32_t a = p >> 24;
        if (a == 0) continue;
        uint32_t r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
        if constexpr (kTinted) {
            r = mul255(r, tr);
            g = mul255(g, tg);
            b = mul255(b, tb);
            a = mul255(a, ta);
        }
        blend(row[k], r, g, b, a);
    }
}

int32_t toFixed(float texels) { return static_cast<int32_t>(std::lround(texels * 65536.0f)); }

}  // namespace

void drawQuad(Image dst, Box clip, const Source* source, const Placement& q, Colour8 tint) {
    if (!(q.w > 0) || !(q.h > 0) || tint.a == 0) return;
    if (source && (source->rect.x1 <= source->rect.x0 || source->rect.y1 <= source->rect.y0))
        return;
    Box box = intersect(clip, dst);
    const float c = std::cos(q.angleRad), s = std::sin(q.angleRad);
    const float ex = std::fabs(c) * q.w / 2 + std::fabs(s) * q.h / 2;
    const float ey = std::fabs(s) * q.w / 2 + std::fabs(c) * q.h / 2;
    const int x0 = std::max(box.x0, static_cast<int>(std::floor(q.cx - ex)));
    const int x1 = std::min(box.x1, static_cast<int>(std::ceil(q.cx + ex)));
    const int y0 = std::max(box.y0, static_cast<int>(std::floor(q.cy - ey)));
    const int y1 = std::min(box.y1, static_cast<int>(std::ceil(q.cy + ey)));
    if (x0 >= x1 || y0 >= y1) return;

    // u, v run 0..1 across the quad; one pixel to the right moves them by du, dv.
    const float du = c / q.w, dv = -s / q.h;
    const bool tinted = tint.r != 255 || tint.g != 255 || tint.b != 255 || tint.a != 255;
    const int pitch = dst.pitch;
    int sw = 0, sh = 0, texPitch = 0;
    const uint32_t* texels = nullptr;
    if (source) {
        sw = source->rect.x1 - source->rect.x0;
        sh = source->rect.y1 - source->rect.y0;
        texPitch = source->image.pitch;
        texels = source->image.pixels + source->rect.y0 * texPitch + source->rect.x0;
    }
    const Colour8 solid = tint;

    for (int y = y0; y < y1; ++y) {
        float dx = x0 + 0.5f - q.cx, dy = y + 0.5f - q.cy;
        float u0 = (c * dx + s * dy) / q.w + 0.5f;
        float v0 = (-s * dx + c * dy) / q.h + 0.5f;
        int lo = 0, hi = x1 - x0;
        narrowToUnit(u0, du, lo, hi);
        narrowToUnit(v0, dv, lo, hi);
        if (lo >= hi) continue;
        uint32_t* row = dst.pixels + y * pitch + x0;
        if (!texels) {
            for (int k = lo; k < hi; ++k) blend(row[k], solid.r, solid.g, solid.b, solid.a);
            continue;
        }
        // Texel coordinates at the span's first pixel; a mirror steps from the far side.
        float us = (u0 + lo * du) * sw, vs = (v0 + lo * dv) * sh;
        float uStep = du * sw, vStep = dv * sh;
        if (q.flipX) {
            us = sw - us;
            uStep = -uStep;
        }
        if (q.flipY) {
            vs = sh - vs;
            vStep = -vStep;
        }
        // A mirrored coordinate lands on the texel's far edge; nudge it inside.
        int32_t u = toFixed(us) - (q.flipX ? 1 : 0), v = toFixed(vs) - (q.flipY ? 1 : 0);
        if (tinted)
            texelSpan<true>(row, lo, hi, texels, texPitch, sw, sh, u, toFixed(uStep), v,
                            toFixed(vStep), tint);
        else
            texelSpan<false>(row, lo, hi, texels, texPitch, sw, sh, u, toFixed(uStep), v,
                             toFixed(vStep), tint);
    }
}

void fillCircle(Image dst, Box clip, float cx, float cy, float radius, Colour8 colour) {
    if (!(radius > 0) || colour.a == 0) return;
    Box box = intersect(clip, dst);
    int y0 = std::max(box.y0, static_cast<int>(std::floor(cy - radius)));
    int y1 = std::min(box.y1, static_cast<int>(std::ceil(cy + radius)));
    for (int y = y0; y < y1; ++y) {
        float dy = y + 0.5f - cy;
        float span2 = radius * radius - dy * dy;
        if (span2 <= 0) continue;
        float half = std::sqrt(span2);
        // Pixels whose centre lies strictly inside the circle.
        int x0 = std::max(box.x0, static_cast<int>(std::floor(cx - half + 0.5f)));
        int x1 = std::min(box.x1, static_cast<int>(std::ceil(cx + half - 0.5f)));
        uint32_t* row = dst.pixels + y * dst.pitch;
        for (int x = x0; x < x1; ++x) blend(row[x], colour.r, colour.g, colour.b, colour.a);
    }
}

}  // namespace eng::render::cpu
