// Making, uploading and freeing textures for both backends.
#include "engine/render/internal/texture.h"

#include "engine/render/cpu_raster.h"

namespace eng::render {

// Takes over `surface` whatever the result: it is freed, or kept in out.pixels when keepPixels is
// set. A null surface leaves `out` untouched.
bool makeTexture(SDL_Renderer* renderer, bool keepPixels, SDL_Surface* surface, Texture& out) {
    if (!surface) return false;
    SDL_Surface* argb = surface;
    if (surface->format->format != SDL_PIXELFORMAT_ARGB8888) {
        argb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(surface);
        if (!argb) return false;
    }
    out = Texture{};
    out.w = argb->w;
    out.h = argb->h;
    if (keepPixels) {
        out.pixels = argb;
        out.rowExtents.resize(2 * static_cast<size_t>(argb->h));
        // The pitch is in bytes and may include padding, so it is divided by 4 to step rows in
        // 32-bit pixels.
        cpu::visibleExtents(
            {static_cast<const uint32_t*>(argb->pixels), argb->w, argb->h, argb->pitch / 4},
            out.rowExtents.data());
        return true;
    }
    out.gpu = SDL_CreateTextureFromSurface(renderer, argb);
    SDL_FreeSurface(argb);
    if (!out.gpu) return false;
    SDL_SetTextureBlendMode(out.gpu, SDL_BLENDMODE_BLEND);
    return true;
}

// Uploads kept pixels on first use and keeps the result for later calls. After a failed upload it
// returns null, and the next call tries again.
SDL_Texture* gpuTexture(SDL_Renderer* renderer, Texture& texture) {
    if (!texture.gpu && texture.pixels && renderer) {
        texture.gpu = SDL_CreateTextureFromSurface(renderer, texture.pixels);
        if (texture.gpu) SDL_SetTextureBlendMode(texture.gpu, SDL_BLENDMODE_BLEND);
    }
    return texture.gpu;
}

void destroyTexture(Texture& texture) {
    if (texture.gpu) SDL_DestroyTexture(texture.gpu);
    if (texture.pixels) SDL_FreeSurface(texture.pixels);
    // Clearing the handles makes a second call do nothing, but copies of the struct still hold the
    // old ones.
    texture = Texture{};
}

}  // namespace eng::render
