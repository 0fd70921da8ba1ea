// Text in the game's font: strings rendered once in white, kept in the text cache and tinted
// when drawn, so a label that changes colour or fades costs nothing more. Outlines are the same
// string rendered with the font's outline, drawn first, underneath.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/base/file_read.h"
#include "engine/base/log.h"
#include "engine/render/internal/renderer_impl.h"

namespace eng::render {
namespace {

constexpr int kMaxTextSize = 512;
constexpr int kMaxOutline = 64;

// The lines are views into `text`, valid only while it lives. There is at least one, even for an
// empty string, and a trailing newline adds an empty one: "a\r\n\nb\n" gives "a", "", "b" and "".
std::vector<std::string_view> splitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    while (true) {
        size_t end = text.find('\n', start);
        std::string_view line = text.substr(
            start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return lines;
}

// Pixel sizes of the text without its outline: each line's width, the widest, the whole height and
// the step from line to line.
struct Layout {
    std::vector<int> widths;
    int w = 0, h = 0, lineSkip = 0;
};

Layout layOut(TTF_Font* font, const std::vector<std::string_view>& lines) {
    Layout l;
    std::string line;
    for (std::string_view v : lines) {
        int w = 0, h = 0;
        line.assign(v);
        if (!line.empty()) TTF_SizeUTF8(font, line.c_str(), &w, &h);
        l.widths.push_back(w);
        l.w = std::max(l.w, w);
    }
    l.lineSkip = TTF_FontLineSkip(font);
    // One full height plus a skip for each further line: height 20 and skip 24 give 20 + 2 * 24 =
    // 68 for three lines.
    l.h = TTF_FontHeight(font) + static_cast<int>(lines.size() - 1) * l.lineSkip;
    return l;
}

// White glyphs of every line, placed as the layout says; `pad` is the outline's width (the
// outline font draws each line that much larger on every side). Nullptr when nothing shows.
SDL_Surface* renderLines(TTF_Font* font, const std::vector<std::string_view>& lines,
                         const Layout& layout, int align, int pad) {
    const SDL_Color white{255, 255, 255, 255};
    std::string line;
    if (lines.size() == 1) {
        line.assign(lines[0]);
        return line.empty() ? nullptr : TTF_RenderUTF8_Blended(font, line.c_str(), white);
    }
    if (layout.w == 0) return nullptr;
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, layout.w + 2 * pad, layout.h + 2 * pad, 32,
                                                      SDL_PIXELFORMAT_ARGB8888);
    if (!out) return nullptr;
    // Transparent white, so blending white lines onto it keeps their edges white.
    SDL_FillRect(out, nullptr, 0x00ffffffu);
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].empty()) continue;
        line.assign(lines[i]);
        SDL_Surface* s = TTF_RenderUTF8_Blended(font, line.c_str(), white);
        if (!s) continue;
        // `align` is 0 for left, 1 for centre and 2 for right: a line of 60 in a width of 100
        // starts at 0, 20 or 40. The pad is not added, as outlined glyphs already carry it in
        // their own surface.
        SDL_Rect at{(layout.w - layout.widths[i]) * align / 2,
                    static_cast<int>(i) * layout.lineSkip, s->w, s->h};
        SDL_BlitSurface(s, nullptr, out, &at);
        SDL_FreeSurface(s);
    }
    return out;
}

}  // namespace

// Takes an open font from the cache or opens one, closing the least recently used when the cache
// is full. The pointer holds only until a later call opens another font or closeFonts runs. A path
// that fails is remembered, so its error is logged once and it is not opened again.
TTF_Font* Renderer::Impl::font(int size, int outline) {
    auto key = std::make_pair(size, outline);
    if (auto it = fonts.find(key); it != fonts.end()) {
        it->second.lastUse = ++fontClock;
        return it->second.font;
    }
    if (missingFonts.count(fontPath)) return nullptr;
    if (!ttfStarted) {
        if (TTF_Init() != 0) {
            log::error(std::string("text: cannot start the font library: ") + TTF_GetError());
            missingFonts.insert(fontPath);
            return nullptr;
        }
        ttfStarted = true;
    }
    if (fontBytes.empty()) {
        // The system's font (or one a person chose): a link to it is followed.
        FileRead file = readFile(fontPath, FileKind::Font, Links::Followed);
        if (!file.ok()) {
            log::error(file.error + "; text will not show");
            missingFonts.insert(fontPath);
            return nullptr;
        }
        fontBytes = std::move(file.bytes);
    }
    // Open fonts go on reading from these bytes, so `fontBytes` must stay unchanged until they are
    // closed.
    SDL_RWops* rw = SDL_RWFromConstMem(fontBytes.data(), static_cast<int>(fontBytes.size()));
    TTF_Font* f = rw ? TTF_OpenFontRW(rw, /*freesrc=*/1, size) : nullptr;
    if (!f) {
        log::error(fontPath + ": cannot open the font, text will not show: " + TTF_GetError());
        missingFonts.insert(fontPath);
        return nullptr;
    }
    if (outline > 0) TTF_SetFontOutline(f, outline);
    // Room is made before the new font goes in, so the one about to be returned cannot be the one
    // closed.
    if (fonts.size() >= kMaxOpenFonts) {
        auto oldest = std::min_element(fonts.begin(), fonts.end(), [](auto& a, auto& b) {
            return a.second.lastUse < b.second.lastUse;
        });
        TTF_CloseFont(oldest->second.font);
        fonts.erase(oldest);
    }
    fonts[key] = {f, ++fontClock};
    return f;
}

// Fonts must be closed while the library still runs and before the bytes they read from go.
// `missingFonts` stays, so a path that failed is not tried again.
void Renderer::Impl::closeFonts() {
    for (auto& [key, f] : fonts) TTF_CloseFont(f.font);
    fonts.clear();
    fontBytes.clear();
    if (ttfStarted) TTF_Quit();
    ttfStarted = false;
}

// Finds the string in the cache or renders it. The result belongs to the cache, unless the cache
// does not take it: then it is put in `uncached`, and the caller must destroy its textures. A
// nullptr result is not cached, so the next call tries to render again.
RenderedText* Renderer::Impl::renderedText(std::string_view utf8, int size, int outline, int align,
                                           std::optional<RenderedText>& uncached) {
    scratchKey.text.assign(utf8);
    scratchKey.size = size;
    scratchKey.outline = outline;
    scratchKey.align = align;
    if (RenderedText* hit = textCache.find(scratchKey)) return hit;

    const auto started = std::chrono::steady_clock::now();
    // Its destructor runs on every return below, failed renders included. It refers to
    // `scratchKey`, which must therefore stay unchanged until the function ends.
    struct Timed {
        const Renderer::Impl& m;
        const TextKey& key;
        std::chrono::steady_clock::time_point started;
        ~Timed() {
            const double ms = std::chrono::duration<double, std::milli>(
                                  std::chrono::steady_clock::now() - started)
                                  .count();
            if (m.pictureMaker && ms > 4) {
                char line[96];
                std::snprintf(line, sizeof line, "' (%d px) rendered while drawing, %.1f ms",
                              key.size, ms);
                log::debug("text '" + key.text + line);
            }
        }
    } timed{*this, scratchKey, started};
    TTF_Font* fillFont = font(size, 0);
    if (!fillFont) return nullptr;
    std::vector<std::string_view> lines = splitLines(utf8);
    Layout layout = layOut(fillFont, lines);
    RenderedText rt;
    if (!makeTexture(sdl, cpuDrawing, renderLines(fillFont, lines, layout, align, 0), rt.fill))
        return nullptr;
    if (outline > 0) {
        // Opened after the fill font is laid out: opening may close the least recent font.
        TTF_Font* outlineFont = font(size, outline);
        if (outlineFont)
            makeTexture(sdl, cpuDrawing, renderLines(outlineFont, lines, layout, align, outline),
                        rt.outline);
    }
    ++textRenders;
    if (RenderedText* kept = textCache.insert(scratchKey, rt)) return kept;
    uncached = rt;
    return &*uncached;
}

// Here y counts up from the bottom, and `anchor` is the point of the fill's box, from (0, 0) at
// its bottom left, that lands on (x, y). The outline lies outside that box and does not move the
// text.
void Renderer::drawText(std::string_view utf8, float sizePx, float x, float y, Rgba colour,
                        Vec2 anchor, float outlinePx, Rgba outline) {
    Impl& m = *impl_;
    if (!m.attached() || utf8.empty() || !(sizePx >= 0.5f)) return;
    int size = std::min(static_cast<int>(std::lround(sizePx)), kMaxTextSize);
    int outlineWidth =
        outlinePx > 0 ? std::min(static_cast<int>(std::lround(outlinePx)), kMaxOutline) : 0;
    bool multiLine = utf8.find('\n') != std::string_view::npos;
    // Anchors 0, 0.5 and 1 give 0, 1 and 2. A single line takes 0 whatever its anchor, so
    // differently anchored labels share one cache entry.
    int align = multiLine ? static_cast<int>(std::lround(clamp01(anchor.x) * 2)) : 0;

    std::optional<RenderedText> uncached;
    RenderedText* rt = m.renderedText(utf8, size, outlineWidth, align, uncached);
    if (!rt) return;
    // Whole pixels keep glyph edges crisp.
    float w = static_cast<float>(rt->fill.w), h = static_cast<float>(rt->fill.h);
    float left = m.originX + std::round(x - anchor.x * w);
    // Rows now count down from the top: height 600, y 100, anchor 0.5 and h 20 give 600 - (100 -
    // 10 + 20) = 490, so the box spans 490 to 510.
    float top = m.originY + std::round(m.height - (y - anchor.y * h + h));
    if (rt->outline.w > 0) {
        float ow = static_cast<float>(rt->outline.w), oh = static_cast<float>(rt->outline.h);
        Rgba edge = outline;
        edge.a *= colour.a;  // a fading label fades its outline with it
        ScreenQuad q{left + w / 2, top + h / 2, ow, oh};
        m.drawTexture(rt->outline, nullptr, q, edge);
    }
    m.drawTexture(rt->fill, nullptr, ScreenQuad{left + w / 2, top + h / 2, w, h}, colour);
    // No cache entry owns these textures, and both draws above are done with them.
    if (uncached) {
        destroyTexture(uncached->fill);
        destroyTexture(uncached->outline);
    }
}

// Gives the fill's size, any outline left out, without rendering: from the cached texture if there
// is one, or else from the layout. It is zero for input drawText refuses and when no font opens.
Vec2 Renderer::measureText(std::string_view utf8, float sizePx) {
    Impl& m = *impl_;
    if (!m.attached() || utf8.empty() || !(sizePx >= 0.5f)) return {};
    int size = std::min(static_cast<int>(std::lround(sizePx)), kMaxTextSize);
    m.scratchKey.text.assign(utf8);
    m.scratchKey.size = size;
    m.scratchKey.outline = 0;
    m.scratchKey.align = 0;
    if (RenderedText* hit = m.textCache.find(m.scratchKey))
        return {static_cast<float>(hit->fill.w), static_cast<float>(hit->fill.h)};
    TTF_Font* f = m.font(size, 0);
    if (!f) return {};
    Layout l = layOut(f, splitLines(utf8));
    return {static_cast<float>(l.w), static_cast<float>(l.h)};
}

void Renderer::setFontPath(std::string path) {
    if (path == impl_->fontPath) return;
    // The keys of both caches hold no font path, so the old font's text and sizes would otherwise
    // be found under the new path.
    impl_->textCache.clear();
    impl_->closeFonts();
    impl_->fontPath = std::move(path);
}

const std::string& Renderer::fontPath() const {
    return impl_->fontPath;
}

TextCacheStats Renderer::textCacheStats() const {
    const TextCache& c = impl_->textCache;
    return {c.entries(), c.bytes(), c.budgetBytes(), c.maxEntries(), impl_->textRenders};
}

}  // namespace eng::render
