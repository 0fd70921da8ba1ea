// Engine-internal: what a Renderer holds behind its public face, shared by the files that
// implement it and by platform::Display, which attaches it to an SDL renderer. Game code never
// includes this.
#pragma once

// Engine-internal: only the engine's own sources may include this header.
#ifndef CHARGEBALL_ENGINE_INTERNAL
#error "an engine-internal header, included from outside the engine"
#endif

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/render/cpu_raster.h"
#include "engine/render/internal/picture_maker.h"
#include "engine/render/internal/text_cache.h"
#include "engine/render/internal/texture.h"
#include "engine/render/renderer.h"

namespace eng::render {

inline constexpr const char* kDefaultFontPath =
    "/usr/share/fonts/truetype/vlgothic/VL-PGothic-Regular.ttf";
inline constexpr size_t kTextCacheBytes = 16u << 20;
inline constexpr size_t kTextCacheEntries = 1024;
inline constexpr size_t kMaxOpenFonts = 16;
// Texture memory kept past the end of a frame; beyond it the least recently used go.
inline constexpr size_t kTextureBudgetBytes = 64u << 20;

// A placed quad in SDL's terms: centre in pixels from the top-left, clockwise degrees.
struct ScreenQuad {
    float cx = 0, cy = 0, w = 0, h = 0;
    float angleDeg = 0;
    bool flipX = false, flipY = false;
};

struct Renderer::Impl {
    // Renderer::texture, and textureAhead with `ahead` set; `madeAway`: a picture not held is
    // handed to the maker and 0 returned (requestPicture).
    TextureId texture(Renderer& r, const std::string& path, int pixelW, int pixelH,
                      const PicturePart& part, bool ahead, bool madeAway = false);
    SDL_Renderer* sdl = nullptr;
    SDL_Surface* frame = nullptr;  // headless: the surface the frame is drawn into
    bool cpuDrawing = false;       // headless: our pixel loops draw quads and circles
    int width = 0, height = 0;     // the game's frame, which may be smaller than the target
    int originX = 0, originY = 0;  // its top-left corner in the target (bars around it)
    std::optional<Rect> clip;
    cpu::Box clipBox;  // the clip in SDL pixels, or the whole frame

    std::vector<Texture> textures;           // by id - 1; a released one stays, empty
    std::map<std::string, TextureId> byKey;  // path + raster size
    std::map<TextureId, std::string> keyOf;  // and back, to forget a released texture
    std::map<std::string, Vec2> ownSizes;    // each picture file's own size
    std::unordered_set<std::string> failedPaths;
    TextureId placeholder = 0;
    uint64_t frameNumber = 1;  // counts presents; textures remember the frame they were used in
    size_t textureBytes = 0, peakTextureBytes = 0;
    size_t textureBudget = kTextureBudgetBytes;
    uint64_t idleFramesBeforeRelease = 0;  // 0: kept while the budget allows
    uint64_t rasterised = 0, released = 0;
    // Pictures being made away from the drawing, by their key; made, they become textures at
    // the next takeMadePictures (or when drawn).
    std::unique_ptr<PictureMaker> pictureMaker;  // made with the first picture it is given
    std::map<std::string, std::shared_ptr<PictureMaker::Job>> making;
    std::set<std::string> toShow;  // of those, the ones a frame wanted drawn
    bool deferMisses = false;
    double makingSeconds = 0, madePixels = 0;  // of the pictures made from files

    struct Font {
        TTF_Font* font = nullptr;
        uint64_t lastUse = 0;
    };
    std::string fontPath = kDefaultFontPath;
    std::string fontBytes;  // the font file, read once; every open size reads from it
    std::map<std::pair<int, int>, Font> fonts;  // by size and outline
    std::unordered_set<std::string> missingFonts;
    uint64_t fontClock = 0;
    bool ttfStarted = false;
    TextCache textCache{kTextCacheBytes, kTextCacheEntries};
    uint64_t textRenders = 0;
    TextKey scratchKey;  // reused so a cached draw allocates nothing
    // The pixels filled in this frame so far, and in the last presented one (in frames).
    double filledPixels = 0, lastFill = 0;
    SDL_BlendMode drawBlendMode = SDL_BLENDMODE_BLEND;
    bool drawsCells = false;  // the renderer places quads exactly: cells may be drawn apart
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;

    ~Impl();

    // Display's side: start drawing with an SDL renderer (and, headless, its frame surface),
    // follow a new frame size and place in the target (a letterboxed window draws the game
    // inside bars), stop and free everything made with it.
    void attach(SDL_Renderer* renderer, SDL_Surface* headlessFrame, int w, int h);
    void resize(int w, int h, int x = 0, int y = 0);
    void detach();
    bool attached() const { return sdl != nullptr; }

    // Drawing shared by textures and text.
    ScreenQuad toScreen(const DrawQuad& q) const;
    void drawTexture(Texture& texture, const SDL_Rect* source, const ScreenQuad& quad, Rgba tint);
    // A texture with visible cells, drawn cell span by cell span.
    void drawCells(const Texture& texture, SDL_Texture* gpu, const ScreenQuad& quad,
                   SDL_RendererFlip flip);
    void countFill(const ScreenQuad& quad);  // adds what the quad fills to this frame's count
    void setBlending(bool on);               // for rectangles and circles
    cpu::Image frameImage() const;
    void updateClipBox();

    // Textures (textures.cpp).
    TextureId addTexture(const Texture& texture);
    TextureId placeholderTexture();
    void releaseTexture(TextureId id);
    // Releases what was not used in this frame, oldest use first, until at most `keepBytes`
    // are held.
    void releaseUnused(size_t keepBytes);
    // The end of a frame (Display::present): holds textures to the budget, starts the next.
    void endFrame();
    void freeTextures();
    PictureMaker& maker();
    // A made picture as a texture under its key (the placeholder for one that failed).
    TextureId addMade(const PictureRequest& request, MadePicture made);
    // A finished job's picture as a texture; it is no longer being made.
    TextureId upload(PictureMaker::Job& job);
    // Forgets what is being made (a job being made ends first).
    void dropMaking();

    // Text (text.cpp).
    TTF_Font* font(int size, int outline);
    RenderedText* renderedText(std::string_view utf8, int size, int outline, int align,
                               std::optional<RenderedText>& uncached);
    void closeFonts();
};

// The door Display and tests use to reach a renderer's insides.
struct RendererAccess {
    static Renderer::Impl& of(Renderer& r) { return *r.impl_; }
};

inline Uint8 toByte(float v) {
    return static_cast<Uint8>(clamp01(v) * 255.0f + 0.5f);
}
inline cpu::Colour8 toColour8(Rgba c) {
    return {toByte(c.r), toByte(c.g), toByte(c.b), toByte(c.a)};
}

}  // namespace eng::render
