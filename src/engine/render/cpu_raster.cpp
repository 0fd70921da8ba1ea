// Headless pixel loops: one span per row, worked out from where the row enters and leaves the
// quad, so no pixel outside it is visited. On x86-64 four pixels blend at once with SSE2 (always
// there on that architecture); elsewhere the same arithmetic runs one pixel at a time. Both
// round alike, so a frame is the same whichever path drew it.
#include "engine/render/cpu_raster.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace eng::render::cpu {
namespace {

// x * y / 255 rounded, exact for 0..255 inputs.
inline uint32_t mul255(uint32_t x, uint32_t y) {
    uint32_t t = x * y + 128;
    return (t + (t >> 8)) >> 8;
}

// Source-over blending as SDL_BLENDMODE_BLEND does it: colour = src * a + dst * (1 - a),
// alpha = a + dst alpha * (1 - a). `p` is the source pixel with alpha a.
inline uint32_t blendPixel(uint32_t d, uint32_t p) {
    uint32_t a = p >> 24;
    if (a == 255) return p;
    if (a == 0) return d;
    uint32_t inv = 255 - a;
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        uint32_t s = shift == 24 ? 255 : (p >> shift) & 255;
        uint32_t t = s * a + ((d >> shift) & 255) * inv + 128;
        out |= ((t + (t >> 8)) >> 8) << shift;
    }
    return out;
}

inline uint32_t tintPixel(uint32_t p, Colour8 t) {
    return (mul255(p >> 24, t.a) << 24) | (mul255((p >> 16) & 255, t.r) << 16) |
           (mul255((p >> 8) & 255, t.g) << 8) | mul255(p & 255, t.b);
}

#if defined(__SSE2__)
// Per 16-bit lane: x / 255 rounded, for x = a * b with a, b in 0..255.
inline __m128i div255(__m128i x) {
    x = _mm_add_epi16(x, _mm_set1_epi16(128));
    return _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
}

// Two pixels as 16-bit lanes (b, g, r, a each), tinted by `tint` (same layout).
inline __m128i tintLanes(__m128i px, __m128i tint) {
    return div255(_mm_mullo_epi16(px, tint));
}

// Blends two pixels of source over two of destination, both as 16-bit lanes.
inline __m128i blendLanes(__m128i s, __m128i d) {
    __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xff), 0xff);
    __m128i inv = _mm_sub_epi16(_mm_set1_epi16(255), a);
    // The alpha lane blends 255 * a with the destination's alpha: a + da * (1 - a).
    s = _mm_or_si128(s, _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0));
    return div255(_mm_add_epi16(_mm_mullo_epi16(s, a), _mm_mullo_epi16(d, inv)));
}

// Writes four source pixels over row[0..3].
template <bool kTinted>
inline void put4(uint32_t* row, __m128i src, __m128i tint) {
    const __m128i zero = _mm_setzero_si128();
    if constexpr (kTinted) {
        __m128i lo = tintLanes(_mm_unpacklo_epi8(src, zero), tint);
        __m128i hi = tintLanes(_mm_unpackhi_epi8(src, zero), tint);
        src = _mm_packus_epi16(lo, hi);
    }
    __m128i alpha = _mm_srli_epi32(src, 24);
    int opaque = _mm_movemask_epi8(_mm_cmpeq_epi32(alpha, _mm_set1_epi32(255)));
    if (opaque == 0xffff) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row), src);
        return;
    }
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, zero)) == 0xffff) return;
    __m128i dst = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row));
    __m128i lo = blendLanes(_mm_unpacklo_epi8(src, zero), _mm_unpacklo_epi8(dst, zero));
    __m128i hi = blendLanes(_mm_unpackhi_epi8(src, zero), _mm_unpackhi_epi8(dst, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(row), _mm_packus_epi16(lo, hi));
}
#endif

// Where a span's source pixels come from. Each gives the next pixel, or the next four.
struct SolidFetch {
    uint32_t colour;
    uint32_t next() { return colour; }
};

// Along one texture row (quads that are not turned), u in 16.16 texels.
struct RowFetch {
    const uint32_t* row;
    int32_t u, du;
    uint32_t next() {
        uint32_t p = row[u >> 16];
        u += du;
        return p;
    }
};

// Texels side by side: a quad drawn at its texture's own size, as text is.
struct CopyFetch {
    const uint32_t* at;
    uint32_t next() { return *at++; }
};

// Anywhere in the texture (turned quads), u and v in 16.16 texels.
struct GridFetch {
    const uint32_t* texels;
    int pitch;
    int32_t u, du, v, dv;
    uint32_t next() {
        uint32_t p = texels[(v >> 16) * pitch + (u >> 16)];
        u += du;
        v += dv;
        return p;
    }
};

#if defined(__SSE2__)
template <class Fetch>
inline __m128i next4(Fetch& f) {
    uint32_t a = f.next(), b = f.next(), c = f.next(), d = f.next();
    return _mm_set_epi32(static_cast<int>(d), static_cast<int>(c), static_cast<int>(b),
                         static_cast<int>(a));
}
template <>
inline __m128i next4(CopyFetch& f) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(f.at));
    f.at += 4;
    return v;
}
#endif

// Blends n source pixels from `fetch` over row[0..n).
template <bool kTinted, class Fetch>
void span(uint32_t* row, int n, Fetch fetch, Colour8 tint) {
    int k = 0;
#if defined(__SSE2__)
    const __m128i tintVec =
        _mm_set_epi16(tint.a, tint.r, tint.g, tint.b, tint.a, tint.r, tint.g, tint.b);
    for (; k + 4 <= n; k += 4) put4<kTinted>(row + k, next4(fetch), tintVec);
#endif
    for (; k < n; ++k) {
        uint32_t p = fetch.next();
        if constexpr (kTinted) p = tintPixel(p, tint);
        row[k] = blendPixel(row[k], p);
    }
}

template <class Fetch>
void tintedSpan(uint32_t* row, int n, Fetch fetch, Colour8 tint) {
    bool plain = tint.r == 255 && tint.g == 255 && tint.b == 255 && tint.a == 255;
    if (plain)
        span<false>(row, n, fetch, tint);
    else
        span<true>(row, n, fetch, tint);
}

// A 16.16 coordinate stepping over n pixels from `first`, kept inside 0..size texels at both
// ends (float rounding can put an edge pixel a hair outside), so no step needs a check.
struct Steps {
    int32_t start, step;
};
Steps stepsWithin(float first, float step, int n, int size) {
    const int64_t lastFixed = (int64_t{size} << 16) - 1;
    auto fixed = [](float texels) {  // rounded; negatives only need to end up below zero
        return static_cast<int64_t>(static_cast<double>(texels) * 65536.0 + 0.5);
    };
    int64_t a = std::clamp<int64_t>(fixed(first), 0, lastFixed);
    if (n <= 1) return {static_cast<int32_t>(a), 0};
    int64_t b = std::clamp<int64_t>(fixed(first + step * (n - 1)), 0, lastFixed);
    return {static_cast<int32_t>(a), static_cast<int32_t>((b - a) / (n - 1))};
}

Box intersect(Box clip, const Image& dst) {
    return {std::max(clip.x0, 0), std::max(clip.y0, 0), std::min(clip.x1, dst.width),
            std::min(clip.y1, dst.height)};
}

// A position in pixels as an int: a place far off the image (a pointer at 3e9, a NaN) stays far
// off it, where a plain conversion of a float beyond an int's range is undefined.
inline int toPixel(float v) {
    constexpr float kFar = 1 << 30;
    if (!(v > -kFar)) return -(1 << 30);
    if (!(v < kFar)) return 1 << 30;
    return static_cast<int>(v);
}

// Narrows [lo, hi) to the pixel steps k at which start + k * step lies in [0, 1); `inverse`
// is 1 / step, worked out once per quad.
void narrowToUnit(float start, float step, float inverse, int& lo, int& hi) {
    if (std::fabs(step) < 1e-12f) {
        if (start < 0 || start >= 1) hi = lo;
        return;
    }
    float a = -start * inverse, b = (1 - start) * inverse;
    if (a > b) std::swap(a, b);
    // A quad turned a hair off a right angle has a step near zero and bounds far beyond the
    // span (or beyond an int): keep them inside it before they become pixel counts.
    a = std::clamp(a, static_cast<float>(lo), static_cast<float>(hi));
    b = std::clamp(b, static_cast<float>(lo), static_cast<float>(hi));
    lo = std::max(lo, toPixel(std::ceil(a)));
    hi = std::min(hi, toPixel(std::ceil(b)));
}

inline int64_t floorDiv(int64_t a, int64_t b) {  // b > 0
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

// The pixels k in [lo, hi) of a span whose texel (start + k * step) >> 16 lies in [a, b).
void narrowToTexels(int32_t start, int32_t step, int a, int b, int& lo, int& hi) {
    const int64_t fa = int64_t{a} << 16, fb = int64_t{b} << 16;
    if (step > 0) {
        lo = static_cast<int>(std::max<int64_t>(lo, floorDiv(fa - start + step - 1, step)));
        hi = static_cast<int>(std::min<int64_t>(hi, floorDiv(fb - start + step - 1, step)));
    } else if (step < 0) {
        lo = static_cast<int>(std::max<int64_t>(lo, floorDiv(start - fb, -step) + 1));
        hi = static_cast<int>(std::min<int64_t>(hi, floorDiv(start - fa, -step) + 1));
    } else if ((start >> 16) < a || (start >> 16) >= b) {
        hi = lo;
    }
}

// The first pixel whose centre lies at or after `edge`.
inline int firstCentreFrom(float edge) {
    return toPixel(std::ceil(edge - 0.5f));
}

// A quad that is not turned: its columns, and where they fall in the texture, are the same on
// every row, so each row only picks its texture row.
void drawUpright(Image dst, Box box, const Source* source, const Placement& q, Colour8 tint) {
    const float left = q.cx - q.w / 2, top = q.cy - q.h / 2;
    const int x0 = std::max(box.x0, firstCentreFrom(left));
    const int x1 = std::min(box.x1, firstCentreFrom(left + q.w));
    const int y0 = std::max(box.y0, firstCentreFrom(top));
    const int y1 = std::min(box.y1, firstCentreFrom(top + q.h));
    if (x0 >= x1 || y0 >= y1) return;
    const int n = x1 - x0;
    if (!source) {
        const uint32_t solid =
            0xff000000u | (uint32_t{tint.r} << 16) | (uint32_t{tint.g} << 8) | tint.b;
        for (int y = y0; y < y1; ++y)
            tintedSpan(dst.pixels + y * dst.pitch + x0, n, SolidFetch{solid},
                       Colour8{255, 255, 255, tint.a});
        return;
    }
    const int sw = source->rect.x1 - source->rect.x0, sh = source->rect.y1 - source->rect.y0;
    const int texPitch = source->image.pitch;
    const uint32_t* texels = source->image.pixels + source->rect.y0 * texPitch + source->rect.x0;
    float us = (x0 + 0.5f - left) / q.w * sw, uStep = sw / q.w;
    if (q.flipX) us = sw - us, uStep = -uStep;
    const Steps u = stepsWithin(us, uStep, n, sw);
    const bool copy = u.step == 65536 && (u.start & 0xffff) == 0x8000;  // a texel per pixel
    for (int y = y0; y < y1; ++y) {
        int ty = std::clamp(toPixel((y + 0.5f - top) / q.h * sh), 0, sh - 1);
        if (q.flipY) ty = sh - 1 - ty;
        int lo = 0, hi = n;
        if (source->rowExtents) {  // only the part of the row that shows
            const uint16_t* e = source->rowExtents + 2 * (source->rect.y0 + ty);
            narrowToTexels(u.start, u.step, e[0] - source->rect.x0, e[1] - source->rect.x0, lo, hi);
            if (lo >= hi) continue;
        }
        const uint32_t* texRow = texels + ty * texPitch;
        uint32_t* row = dst.pixels + y * dst.pitch + x0 + lo;
        const int32_t start = u.start + lo * u.step;
        if (copy)
            tintedSpan(row, hi - lo, CopyFetch{texRow + (start >> 16)}, tint);
        else
            tintedSpan(row, hi - lo, RowFetch{texRow, start, u.step}, tint);
    }
}

// A turned quad: each row finds where it enters and leaves the quad.
void drawTurned(Image dst, Box box, const Source* source, const Placement& q, Colour8 tint) {
    const float c = std::cos(q.angleRad), s = std::sin(q.angleRad);
    const float ex = std::fabs(c) * q.w / 2 + std::fabs(s) * q.h / 2;
    const float ey = std::fabs(s) * q.w / 2 + std::fabs(c) * q.h / 2;
    const int x0 = std::max(box.x0, toPixel(std::floor(q.cx - ex)));
    const int x1 = std::min(box.x1, toPixel(std::ceil(q.cx + ex)));
    const int y0 = std::max(box.y0, toPixel(std::floor(q.cy - ey)));
    const int y1 = std::min(box.y1, toPixel(std::ceil(q.cy + ey)));
    if (x0 >= x1 || y0 >= y1) return;

    // u, v run 0..1 across the quad; one pixel to the right moves them by du, dv.
    const float du = c / q.w, dv = -s / q.h;
    const float duInverse = du != 0 ? 1 / du : 0, dvInverse = dv != 0 ? 1 / dv : 0;
    int sw = 0, sh = 0, texPitch = 0;
    const uint32_t* texels = nullptr;
    if (source) {
        sw = source->rect.x1 - source->rect.x0;
        sh = source->rect.y1 - source->rect.y0;
        texPitch = source->image.pitch;
        texels = source->image.pixels + source->rect.y0 * texPitch + source->rect.x0;
    }
    const uint32_t solid =
        0xff000000u | (uint32_t{tint.r} << 16) | (uint32_t{tint.g} << 8) | tint.b;
    for (int y = y0; y < y1; ++y) {
        float dx = x0 + 0.5f - q.cx, dy = y + 0.5f - q.cy;
        float u0 = (c * dx + s * dy) / q.w + 0.5f;
        float v0 = (-s * dx + c * dy) / q.h + 0.5f;
        int lo = 0, hi = x1 - x0;
        narrowToUnit(u0, du, duInverse, lo, hi);
        narrowToUnit(v0, dv, dvInverse, lo, hi);
        if (lo >= hi) continue;
        uint32_t* row = dst.pixels + y * dst.pitch + x0 + lo;
        const int n = hi - lo;
        if (!texels) {
            tintedSpan(row, n, SolidFetch{solid}, Colour8{255, 255, 255, tint.a});
            continue;
        }
        // Texel coordinates at the span's pixel centres; a mirror counts from the far side.
        float us = (u0 + lo * du) * sw, vs = (v0 + lo * dv) * sh;
        float uStep = du * sw, vStep = dv * sh;
        if (q.flipX) us = sw - us, uStep = -uStep;
        if (q.flipY) vs = sh - vs, vStep = -vStep;
        Steps u = stepsWithin(us, uStep, n, sw), v = stepsWithin(vs, vStep, n, sh);
        tintedSpan(row, n, GridFetch{texels, texPitch, u.start, u.step, v.start, v.step}, tint);
    }
}

}  // namespace

void drawQuad(Image dst, Box clip, const Source* source, const Placement& q, Colour8 tint) {
    if (!(q.w > 0) || !(q.h > 0) || tint.a == 0) return;
    if (source && (source->rect.x1 <= source->rect.x0 || source->rect.y1 <= source->rect.y0))
        return;
    Box box = intersect(clip, dst);
    if (std::sin(q.angleRad) == 0 && std::cos(q.angleRad) > 0)
        drawUpright(dst, box, source, q, tint);
    else
        drawTurned(dst, box, source, q, tint);
}

void visibleExtents(ConstImage image, uint16_t* out) {
    for (int y = 0; y < image.height; ++y) {
        const uint32_t* row = image.pixels + y * image.pitch;
        int first = 0, end = image.width;
        while (first < end && (row[first] >> 24) == 0) ++first;
        while (end > first && (row[end - 1] >> 24) == 0) --end;
        out[2 * y] = static_cast<uint16_t>(first);
        out[2 * y + 1] = static_cast<uint16_t>(end);
    }
}

void fillCircle(Image dst, Box clip, float cx, float cy, float radius, Colour8 colour) {
    if (!(radius > 0) || colour.a == 0) return;
    Box box = intersect(clip, dst);
    const uint32_t solid =
        0xff000000u | (uint32_t{colour.r} << 16) | (uint32_t{colour.g} << 8) | colour.b;
    const Colour8 alpha{255, 255, 255, colour.a};
    int y0 = std::max(box.y0, toPixel(std::floor(cy - radius)));
    int y1 = std::min(box.y1, toPixel(std::ceil(cy + radius)));
    for (int y = y0; y < y1; ++y) {
        float dy = y + 0.5f - cy;
        float span2 = radius * radius - dy * dy;
        if (span2 <= 0) continue;
        float half = std::sqrt(span2);
        // Pixels whose centre lies strictly inside the circle.
        int x0 = std::max(box.x0, toPixel(std::floor(cx - half + 0.5f)));
        int x1 = std::min(box.x1, toPixel(std::ceil(cx + half - 0.5f)));
        if (x0 < x1) tintedSpan(dst.pixels + y * dst.pitch + x0, x1 - x0, SolidFetch{solid}, alpha);
    }
}

}  // namespace eng::render::cpu
