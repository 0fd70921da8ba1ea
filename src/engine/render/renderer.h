// The 2D drawing API the game draws its scenes with: textures from content files, filled
// rectangles and circles, and text in the game's font. Screen pixels, origin bottom-left, y up.
// A renderer belongs to a platform::Display; before the display opens (or after it closes)
// every call does nothing and returns empty values.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/base/math.h"
#include "engine/render/draw_types.h"

namespace eng::render {

// How much the rendered-text cache holds; strings drawn again are not rendered again.
struct TextCacheStats {
    size_t entries = 0;
    size_t bytes = 0;        // texture memory of the cached strings
    size_t budgetBytes = 0;  // the cache never holds more than this
    size_t maxEntries = 0;
    uint64_t renders = 0;  // strings rendered since the display opened (cache misses)
};

class Renderer {
  public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // A texture from a content file. An .svg is rasterised to cover pixelW x pixelH (0, 0: its
    // own size; 0 in one of them: keep its proportions) in steps of powers of two of its own
    // size, so a somewhat larger request reuses the raster and a much larger one gets a sharper
    // one. Other files (.png) load as they are. A file that fails logs "path: message" once and
    // gives the placeholder (a magenta and black checker), never 0.
    TextureId texture(const std::string& path, int pixelW = 0, int pixelH = 0);
    // Pixel size of the texture as loaded (for an .svg, of the raster chosen); 0, 0 for none.
    Vec2 textureSize(TextureId id) const;

    void clear(Rgba colour);
    void drawTexture(TextureId id, const DrawQuad& quad);
    // Only part of the texture: `source` in texture pixels, origin at its bottom-left.
    void drawTexture(TextureId id, const DrawQuad& quad, const Rect& source);
    void drawRect(const DrawQuad& quad);  // filled with the tint, turned by the angle
    void drawCircle(float cx, float cy, float radius, Rgba colour);  // filled
    // Restricts every later drawing to a rectangle (nullopt: the whole screen).
    void setClip(std::optional<Rect> clip);

    // Text in the game's font, UTF-8, `sizePx` the font size in pixels (rounded to whole
    // pixels). `anchor` says which point of the text's box lies at x, y: 0, 0 its bottom-left,
    // 0.5, 0.5 its centre. An outline of `outlinePx` pixels is drawn around it in `outline`.
    // Newlines start new lines. Without the font, logs one line and draws nothing.
    void drawText(std::string_view utf8, float sizePx, float x, float y, Rgba colour,
                  Vec2 anchor = {0.5f, 0.5f}, float outlinePx = 0, Rgba outline = Rgba::black());
    // The box drawText fills (without the outline); 0, 0 without the font.
    Vec2 measureText(std::string_view utf8, float sizePx);
    // The font file; changing it empties the text cache.
    void setFontPath(std::string path);
    const std::string& fontPath() const;
    TextCacheStats textCacheStats() const;

    // Headless frames only: true (the default there) draws quads and circles with our own pixel
    // loops, false with SDL's software renderer, the path a window's frames take; for comparing
    // the two.
    void setPixelLoops(bool on);

    int width() const;  // drawable pixels
    int height() const;

    struct Impl;

  private:
    friend struct RendererAccess;
    std::unique_ptr<Impl> impl_;
};

}  // namespace eng::render
