// The 2D drawing API the game draws its scenes with: textures from content files, filled
// rectangles and circles, and text in the game's font. Screen pixels, origin bottom-left, y up.
// A renderer belongs to a platform::Display; before the display opens (or after it closes)
// every call does nothing and returns empty values.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/base/math.h"
#include "engine/render/draw_types.h"

namespace eng::render {

// Whether the file is a vector picture (.svg), rasterised at the size it is drawn.
bool isVectorPicture(const std::string& path);

// How much the rendered-text cache holds; strings drawn again are not rendered again.
struct TextCacheStats {
    size_t entries = 0;
    size_t bytes = 0;        // texture memory of the cached strings
    size_t budgetBytes = 0;  // the cache never holds more than this
    size_t maxEntries = 0;
    uint64_t renders = 0;  // strings rendered since the display opened (cache misses)
};

// What the texture cache holds now, and how much it has made and let go since the display opened.
struct TextureStats {
    size_t textures = 0;  // held now, the placeholder included
    size_t pixels = 0;
    size_t bytes = 0;         // their memory
    size_t budgetBytes = 0;   // kept past the end of a frame at most
    size_t peakBytes = 0;     // the most held at once
    uint64_t rasterised = 0;  // textures made (SVG rasters and loaded files)
    uint64_t released = 0;
    // The time the pictures made from files took (read, rasterised, made textures) and their
    // pixels: what a picture of a given size costs here.
    double makingSeconds = 0;
    double madePixels = 0;
};

class Renderer {
  public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // A texture from a content file, for drawing it pixelW x pixelH on this screen. An .svg is
    // rasterised at that size, stretched as it will be drawn (0, 0: its own size; 0 in one of
    // them: keep its proportions), each side rounded up to an eighth of an octave so nearby
    // sizes share a raster. A raster holds at most twice the screen's pixels and at most 4096
    // a side: a picture drawn far larger than the screen is shown somewhat soft rather than
    // held at full size. Other files (.png) load as they are. A file that fails logs "path:
    // message" once and gives the placeholder (a magenta and black checker), never 0.
    //
    // Asking for a texture marks it used in this frame. Textures not used in a frame may be
    // released after it (Display::present) when more than the budget is held; an id is valid
    // for the frame it was asked for in, and a released one draws nothing.
    TextureId texture(const std::string& path, int pixelW = 0, int pixelH = 0);
    // Only a part of an .svg rasterised, stretched to pixelW x pixelH (both needed): a picture
    // much larger than what a scene shows of it costs only the part shown. Other files and an
    // empty part: as above, the whole picture.
    TextureId texture(const std::string& path, int pixelW, int pixelH, const PicturePart& part);
    // Makes the texture `texture` will give for these arguments now, ahead of the frame that
    // first draws it (a picture that will pop in). True when a picture was made, false when it
    // was held already or failed. Until asked for by `texture`, it serves no other size.
    bool textureAhead(const std::string& path, int pixelW, int pixelH,
                      const PicturePart& part = {});
    // Hands the picture `texture` will give for these arguments to the picture maker (natively a
    // thread of its own, in a browser the main thread in takeMadePictures' time), unless it is
    // held or being made. True when it is not held yet.
    bool requestPicture(const std::string& path, int pixelW, int pixelH,
                        const PicturePart& part = {});
    // While on, a picture `texture` does not hold is requested as above and 0 (nothing drawn)
    // given: the first frame of a scene, drawn again once its pictures are made.
    void setDeferMisses(bool on);
    // How many requested pictures are not textures yet; of those, how many a frame wanted
    // drawn (missed while misses were deferred), which a held scene waits for.
    size_t picturesBeingMade() const;
    size_t picturesToShowBeingMade() const;
    // Turns the pictures made by now into textures (making some first where there are no
    // threads), until `until`, one at least when `atLeastOne`; how many it took.
    size_t takeMadePictures(std::chrono::steady_clock::time_point until, bool atLeastOne = true);
    // Waits for every requested picture and takes it: tests and benchmarks.
    void finishPictures();
    // Whether every pixel of the texture is opaque (it is drawn without blending).
    bool textureOpaque(TextureId id) const;
    // Pixel size of the texture as loaded (for an .svg, of the raster chosen); 0, 0 for none.
    Vec2 textureSize(TextureId id) const;
    // The picture's own size (an .svg's width and height, a .png's pixels), for keeping its
    // proportions; 0, 0 for a file that cannot be read.
    Vec2 pictureSize(const std::string& path);
    // Releases every texture not asked for in this frame (after a scene change, what the
    // scenes before it used).
    void releaseUnusedTextures();
    void setTextureBudget(size_t bytes);
    // Textures not asked for in this many presented frames are released (0, the default:
    // only the budget releases them).
    void setIdleRelease(uint64_t frames);
    TextureStats textureStats() const;

    void clear(Rgba colour);
    // The pixels the last presented frame filled (clears, textures, rectangles, circles, each
    // drawn part within the frame), in frames: 1 is one layer over the whole frame.
    double lastFrameFill() const;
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

    // Whether the game's frame lies inside bars of the target (a letterboxed window), which
    // only a clear colours.
    bool framedInBars() const;
    int width() const;  // drawable pixels
    int height() const;

    struct Impl;

  private:
    friend struct RendererAccess;
    std::unique_ptr<Impl> impl_;
};

}  // namespace eng::render
