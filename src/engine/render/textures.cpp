// Textures from content files: PNGs as they are, SVGs rasterised at the size they are drawn,
// in power-of-two steps of their own size so one raster serves nearby sizes. Files that fail
// are reported once and drawn as a checker that no one can miss.
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "engine/base/log.h"
#include "engine/render/internal/renderer_impl.h"

namespace eng::render {
namespace {

constexpr int kMaxRasterEdge = 4096;
constexpr int kMinBucket = -6;  // a sixty-fourth of the SVG's own size
// A request up to this much above a bucket still uses it: slightly soft beats twice the memory.
constexpr float kBucketSlack = 1.1f;

bool isSvg(const std::string& path) {
    if (path.size() < 4) return false;
    std::string ext = path.substr(path.size() - 4);
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext == ".svg";
}

// The power of two of its own size an SVG is rasterised at, for a request of w x h pixels.
int svgBucket(int ownW, int ownH, int w, int h) {
    float scale = 1;
    if (w > 0 || h > 0) {
        float sx = w > 0 ? static_cast<float>(w) / ownW : 0;
        float sy = h > 0 ? static_cast<float>(h) / ownH : 0;
        scale = std::max(sx, sy);
    }
    int bucket = static_cast<int>(std::ceil(std::log2(scale / kBucketSlack)));
    int largest = static_cast<int>(
        std::floor(std::log2(static_cast<float>(kMaxRasterEdge) / std::max(ownW, ownH))));
    return std::clamp(bucket, kMinBucket, std::max(largest, kMinBucket));
}

// Whether the text has an <svg> element that gives a size. SDL_image fails on one without
// (and leaks a little doing so), so such files are turned away first, with a clearer reason.
bool svgHasSize(const std::string& text) {
    size_t open = text.find("<svg");
    if (open == std::string::npos) return false;
    size_t close = text.find('>', open);
    std::string_view tag(text.data() + open,
                         (close == std::string::npos ? text.size() : close) - open);
    return tag.find("width") != std::string_view::npos ||
           tag.find("viewBox") != std::string_view::npos;
}

// Reads an image file; on failure returns nullptr and says why in `why`.
SDL_Surface* loadSurface(const std::string& path, bool svg, int rasterW, std::string& why) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        why = "cannot open the file";
        return nullptr;
    }
    std::string data((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (svg && !svgHasSize(data)) {
        why = "not an SVG image with a size (no <svg> element with width or viewBox)";
        return nullptr;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(data.data(), static_cast<int>(data.size()));
    SDL_Surface* s = nullptr;
    if (rw) {
        s = svg ? IMG_LoadSizedSVG_RW(rw, rasterW, 0) : IMG_Load_RW(rw, 0);
        SDL_RWclose(rw);
    }
    if (!s) {
        why = IMG_GetError();
    } else if (s->w <= 0 || s->h <= 0) {
        SDL_FreeSurface(s);
        s = nullptr;
        why = "the image is empty";
    }
    if (!s && why.empty()) why = "cannot read the image";
    return s;
}

}  // namespace

TextureId Renderer::Impl::addTexture(const Texture& texture) {
    textures.push_back(texture);
    return static_cast<TextureId>(textures.size());
}

TextureId Renderer::Impl::placeholderTexture() {
    if (placeholder) return placeholder;
    constexpr int kSize = 16, kCheck = 4;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kSize, kSize, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return 0;
    for (int y = 0; y < kSize; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < kSize; ++x)
            row[x] = ((x / kCheck + y / kCheck) % 2) ? 0xff000000u : 0xffff00ffu;
    }
    Texture t;
    if (!makeTexture(sdl, cpuDrawing, s, t)) return 0;
    if (t.gpu) SDL_SetTextureScaleMode(t.gpu, SDL_ScaleModeNearest);
    placeholder = addTexture(t);
    return placeholder;
}

void Renderer::Impl::freeTextures() {
    for (Texture& t : textures) destroyTexture(t);
    textures.clear();
    byKey.clear();
    failedPaths.clear();
    placeholder = 0;
}

TextureId Renderer::texture(const std::string& path, int pixelW, int pixelH) {
    Impl& m = *impl_;
    if (!m.attached()) return 0;
    if (m.failedPaths.count(path)) return m.placeholderTexture();

    const bool svg = isSvg(path);
    auto load = [&](const std::string& key, int rasterW) -> TextureId {
        if (auto it = m.byKey.find(key); it != m.byKey.end()) return it->second;
        std::string why;
        SDL_Surface* s = loadSurface(path, svg, rasterW, why);
        Texture t;
        if (!s || !makeTexture(m.sdl, m.cpuDrawing, s, t)) {
            log::error(path + ": " + (why.empty() ? std::string(SDL_GetError()) : why));
            m.failedPaths.insert(path);
            return 0;
        }
        TextureId id = m.addTexture(t);
        m.byKey.emplace(key, id);
        return id;
    };

    TextureId own = load(path + "#0", 0);  // an SVG at its own size, or the file as it is
    if (!own) return m.placeholderTexture();
    if (!svg || (pixelW <= 0 && pixelH <= 0)) return own;

    const Texture& ownTexture = m.textures[own - 1];
    int bucket = svgBucket(ownTexture.w, ownTexture.h, pixelW, pixelH);
    if (bucket == 0) return own;
    int rasterW = std::max(1, static_cast<int>(std::lround(std::ldexp(ownTexture.w, bucket))));
    TextureId id = load(path + "#" + std::to_string(bucket), rasterW);
    return id ? id : m.placeholderTexture();
}

Vec2 Renderer::textureSize(TextureId id) const {
    if (id == 0 || id > impl_->textures.size()) return {};
    const Texture& t = impl_->textures[id - 1];
    return {static_cast<float>(t.w), static_cast<float>(t.h)};
}

}  // namespace eng::render
