// Engine-internal: one texture as the backends hold it. The window's renderer draws the SDL
// texture; headless frames drawn by our own pixel loops read the surface instead.
#pragma once

// Engine-internal: only the engine's own sources may include this header.
#ifndef CHARGEBALL_ENGINE_INTERNAL
#error "an engine-internal header, included from outside the engine"
#endif

#include <SDL2/SDL.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/render/internal/picture_maker.h"

namespace eng::render {

struct Texture {
    SDL_Texture* gpu = nullptr;
    SDL_Surface* pixels = nullptr;     // ARGB8888, kept only for headless frames
    std::vector<uint16_t> rowExtents;  // with pixels: each row's visible part
    int w = 0, h = 0;
    uint64_t lastUsed = 0;  // the renderer's frame in which it was last asked for
    bool pinned = false;    // the placeholder: never released
    // Made ahead of its first drawing, at the size it will be drawn: it serves only a request
    // of exactly that size until one comes, so what a frame shows does not hang on what was
    // made ahead in time.
    bool ahead = false;
    // Every pixel opaque: drawn without blending when its tint is opaque too.
    bool opaque = false;
    VisibleCells cells;  // a large picture mostly transparent: only the cells that show are drawn

    size_t bytes() const { return static_cast<size_t>(w) * static_cast<size_t>(h) * 4; }
    bool empty() const { return !gpu && !pixels; }
};

// Takes the surface: converts it to ARGB8888 and keeps it (headless) or uploads it to an SDL
// texture and frees it (window). Returns false, with SDL's error set, when that fails.
bool makeTexture(SDL_Renderer* renderer, bool keepPixels, SDL_Surface* surface, Texture& out);
// The SDL texture, made from the kept pixels the first time it is needed.
SDL_Texture* gpuTexture(SDL_Renderer* renderer, Texture& texture);
void destroyTexture(Texture& texture);

}  // namespace eng::render
