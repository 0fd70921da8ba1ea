// Textures from content files: PNGs as they are, SVGs rasterised at the size they are drawn on
// this screen (stretched as drawn, each side rounded up to an eighth of an octave so nearby
// sizes share a raster, and capped so a picture drawn far larger than the screen does not hold
// far more pixels than the screen has). Files that fail are reported once and drawn as a checker
// that no one can miss. Textures not used in a frame go when more than the budget is held, and
// all of them that a scene change left unused go at once when the draw system asks.
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/base/file_read.h"
#include "engine/base/log.h"
#include "engine/base/long_work.h"
#include "engine/render/design_frame.h"
#include "engine/render/internal/renderer_impl.h"

namespace eng::render {
namespace {

constexpr int kMaxRasterEdge = 4096;
// A raster holds at most this many times the screen's pixels.
constexpr float kMaxScreensPerRaster = 2;
// A held raster serves a request when each side is at least the asked size less this slack
// (slightly soft beats another raster) and it holds at most this many times the pixels asked.
constexpr float kReuseSlack = 1.1f;
constexpr double kMaxReuseArea = 2.0;
// Before the screen has a size, rasters are capped as for the game's usual window.
constexpr int kDefaultScreenW = kDesignWidth, kDefaultScreenH = kDesignHeight;

bool isSvg(const std::string& path) {
    if (path.size() < 4) return false;
    std::string ext = path.substr(path.size() - 4);
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext == ".svg";
}

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The root <svg ...> tag: where it lies in the text and its attributes, as written.
struct SvgTag {
    size_t begin = 0, end = 0;  // from '<' to just past '>'
    std::vector<std::pair<std::string, std::string>> attributes;

    const std::string* find(std::string_view name) const {
        for (const auto& [n, v] : attributes)
            if (n == name) return &v;
        return nullptr;
    }
};

std::optional<SvgTag> rootTag(const std::string& text) {
    size_t open = 0;
    while ((open = text.find("<svg", open)) != std::string::npos) {
        size_t after = open + 4;
        if (after < text.size() && (isSpace(text[after]) || text[after] == '>')) break;
        open = after;
    }
    if (open == std::string::npos) return std::nullopt;
    SvgTag tag;
    tag.begin = open;
    size_t p = open + 4;
    while (p < text.size()) {
        while (p < text.size() && isSpace(text[p])) ++p;
        if (p >= text.size()) return std::nullopt;
        if (text[p] == '>' || text.compare(p, 2, "/>") == 0) {
            tag.end = text.find('>', p) + 1;
            return tag;
        }
        size_t nameBegin = p;
        while (p < text.size() && !isSpace(text[p]) && text[p] != '=' && text[p] != '>' &&
               text[p] != '/')
            ++p;
        std::string name = text.substr(nameBegin, p - nameBegin);
        while (p < text.size() && isSpace(text[p])) ++p;
        std::string value;
        if (p < text.size() && text[p] == '=') {
            ++p;
            while (p < text.size() && isSpace(text[p])) ++p;
            if (p >= text.size() || (text[p] != '"' && text[p] != '\'')) return std::nullopt;
            size_t close = text.find(text[p], p + 1);
            if (close == std::string::npos) return std::nullopt;
            value = text.substr(p + 1, close - p - 1);
            p = close + 1;
        }
        if (name.empty()) return std::nullopt;
        tag.attributes.emplace_back(std::move(name), std::move(value));
    }
    return std::nullopt;
}

// A length in pixels: a plain number or one in px; nothing for other units.
std::optional<float> pixels(const std::string& value) {
    char* rest = nullptr;
    float v = std::strtof(value.c_str(), &rest);
    if (rest == value.c_str() || !(v > 0)) return std::nullopt;
    std::string_view unit(rest);
    while (!unit.empty() && isSpace(unit.back())) unit.remove_suffix(1);
    if (!unit.empty() && unit != "px") return std::nullopt;
    return v;
}

// The viewBox as written: its corner, width and height.
std::optional<PicturePart> viewBox(const SvgTag& tag) {
    const std::string* box = tag.find("viewBox");
    if (!box) return std::nullopt;
    float v[4];
    const char* p = box->c_str();
    for (float& x : v) {
        while (*p && (isSpace(*p) || *p == ',')) ++p;
        char* rest = nullptr;
        x = std::strtof(p, &rest);
        if (rest == p) return std::nullopt;
        p = rest;
    }
    if (!(v[2] > 0) || !(v[3] > 0)) return std::nullopt;
    return PicturePart{v[0], v[1], v[2], v[3]};
}

// The viewBox's width and height.
std::optional<Vec2> viewBoxSize(const SvgTag& tag) {
    std::optional<PicturePart> box = viewBox(tag);
    if (!box) return std::nullopt;
    return Vec2{box->w, box->h};
}

// The picture's own size as the SVG reader sees it: its width and height, or its viewBox's.
// Nothing when written in units it would have to convert.
std::optional<Vec2> svgOwnSize(const SvgTag& tag) {
    std::optional<Vec2> box = viewBoxSize(tag);
    const std::string* w = tag.find("width");
    const std::string* h = tag.find("height");
    std::optional<float> pw = w ? pixels(*w) : std::nullopt;
    std::optional<float> ph = h ? pixels(*h) : std::nullopt;
    if ((w && !pw) || (h && !ph)) return std::nullopt;
    if (pw && ph) return Vec2{*pw, *ph};
    if (!box) return std::nullopt;
    return Vec2{pw ? *pw : box->x, ph ? *ph : box->y};
}

// The SVG's text with its root sized w x h and its picture (or the part of it in `box`, in the
// viewBox's units) stretched to fill exactly that, as it will be drawn. Nothing when the
// picture has no viewBox to stretch and no plain size.
std::optional<std::string> stretchedSvg(const std::string& text, const SvgTag& tag, Vec2 own, int w,
                                        int h, const PicturePart& box = {}) {
    std::string out = "<svg";
    for (const auto& [name, value] : tag.attributes) {
        if (name == "width" || name == "height" || name == "preserveAspectRatio") continue;
        if (name == "viewBox" && !box.empty()) continue;
        char quote = value.find('"') == std::string::npos ? '"' : '\'';
        out += ' ' + name + '=' + quote + value + quote;
    }
    if (!box.empty()) {
        out += " viewBox=\"" + std::to_string(box.x) + ' ' + std::to_string(box.y) + ' ' +
               std::to_string(box.w) + ' ' + std::to_string(box.h) + '"';
    } else if (!tag.find("viewBox")) {
        if (!(own.x > 0) || !(own.y > 0)) return std::nullopt;
        out += " viewBox=\"0 0 " + std::to_string(own.x) + ' ' + std::to_string(own.y) + '"';
    }
    out += " width=\"" + std::to_string(w) + "\" height=\"" + std::to_string(h) +
           "\" preserveAspectRatio=\"none\"";
    const bool selfClosing = tag.end >= 2 && text[tag.end - 2] == '/';
    out += selfClosing ? "/>" : ">";
    return text.substr(0, tag.begin) + out + text.substr(tag.end);
}

// A part given in the picture's own units, in the units of its viewBox (the same when it has
// none). Empty when the picture's size cannot be told.
PicturePart partInViewBox(const SvgTag& tag, const PicturePart& part) {
    std::optional<Vec2> own = svgOwnSize(tag);
    if (!own || !(own->x > 0) || !(own->y > 0)) return {};
    const PicturePart box = viewBox(tag).value_or(PicturePart{0, 0, own->x, own->y});
    const float vx = box.x, vy = box.y, vw = box.w, vh = box.h;
    const float sx = vw / own->x, sy = vh / own->y;
    return {vx + part.x * sx, vy + part.y * sy, part.w * sx, part.h * sy};
}

// A side rounded up to the next eighth of an octave: 1 to 8 as they are, then 9, 10, 11, 12,
// 14, 15, 17, ... at most about 9% above what was asked.
int roundUpSide(float px) {
    int n = std::max(1, static_cast<int>(std::ceil(px - 1e-3f)));
    if (n <= 8) return n;
    double step = std::ceil(8.0 * std::log2(static_cast<double>(n)) - 1e-9);
    int rounded = static_cast<int>(std::ceil(std::exp2(step / 8.0) - 1e-9));
    return std::max(n, rounded);
}

// The raster for a picture drawn w x h (rounded up) on a screen of the given size.
std::pair<int, int> rasterSize(float w, float h, int screenW, int screenH) {
    int rw = roundUpSide(w), rh = roundUpSide(h);
    if (screenW <= 0 || screenH <= 0) {
        screenW = kDefaultScreenW;
        screenH = kDefaultScreenH;
    }
    double most = kMaxScreensPerRaster * static_cast<double>(screenW) * screenH;
    double area = static_cast<double>(rw) * rh;
    if (area > most) {
        double shrink = std::sqrt(most / area);
        rw = std::max(1, static_cast<int>(std::floor(rw * shrink)));
        rh = std::max(1, static_cast<int>(std::floor(rh * shrink)));
    }
    rw = std::min(rw, kMaxRasterEdge);
    rh = std::min(rh, kMaxRasterEdge);
    return {rw, rh};
}

// A picture's bytes; false with `why` when there are none.
bool readPicture(const std::string& path, std::string& data, std::string& why) {
    FileRead file = readFile(path, FileKind::Picture);
    if (!file.ok()) {
        why = file.why;
        return false;
    }
    data = std::move(file.bytes);
    return true;
}

// Reads an image from memory (an SVG at its own size); on failure returns nullptr and says why.
SDL_Surface* decode(const std::string& data, bool svg, std::string& why) {
    SDL_RWops* rw = SDL_RWFromConstMem(data.data(), static_cast<int>(data.size()));
    SDL_Surface* s = nullptr;
    if (rw) {
        s = svg ? IMG_LoadSizedSVG_RW(rw, 0, 0) : IMG_Load_RW(rw, 0);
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

// Whether no pixel lets anything under it show: such a picture is drawn without blending.
bool everyPixelOpaque(const SDL_Surface* s) {
    for (int y = 0; y < s->h; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) +
                                                            static_cast<size_t>(y) * s->pitch);
        uint32_t all = 0xff000000u;
        for (int x = 0; x < s->w; ++x) all &= row[x];
        if ((all & 0xff000000u) != 0xff000000u) return false;
    }
    return true;
}

}  // namespace

bool isVectorPicture(const std::string& path) {
    return isSvg(path);
}

TextureId Renderer::Impl::addTexture(const Texture& texture) {
    textures.push_back(texture);
    textures.back().lastUsed = frameNumber;
    textureBytes += texture.bytes();
    peakTextureBytes = std::max(peakTextureBytes, textureBytes);
    ++rasterised;
    longWorkStep();  // a frame may make many: the browser's sound is fed between them
    return static_cast<TextureId>(textures.size());
}

TextureId Renderer::Impl::placeholderTexture() {
    if (placeholder) {
        textures[placeholder - 1].lastUsed = frameNumber;
        return placeholder;
    }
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
    t.pinned = true;
    placeholder = addTexture(t);
    return placeholder;
}

void Renderer::Impl::releaseTexture(TextureId id) {
    Texture& t = textures[id - 1];
    if (t.empty() || t.pinned) return;
    textureBytes -= t.bytes();
    destroyTexture(t);
    ++released;
    if (auto it = keyOf.find(id); it != keyOf.end()) {
        byKey.erase(it->second);
        keyOf.erase(it);
    }
}

void Renderer::Impl::releaseUnused(size_t keepBytes) {
    if (textureBytes <= keepBytes) return;
    std::vector<std::pair<uint64_t, TextureId>> unused;
    for (size_t i = 0; i < textures.size(); ++i) {
        const Texture& t = textures[i];
        if (!t.empty() && !t.pinned && t.lastUsed < frameNumber)
            unused.emplace_back(t.lastUsed, static_cast<TextureId>(i + 1));
    }
    std::sort(unused.begin(), unused.end());
    for (const auto& [lastUsed, id] : unused) {
        if (textureBytes <= keepBytes) break;
        releaseTexture(id);
    }
}

void Renderer::Impl::endFrame() {
    lastFill = width > 0 && height > 0 ? filledPixels / (static_cast<double>(width) * height) : 0;
    filledPixels = 0;
    releaseUnused(textureBudget);
    // What has not been drawn for a while (the camera left it well behind) goes, a look every
    // half second; pictures made ahead and not drawn yet stay for the frame that shows them.
    if (idleFramesBeforeRelease > 0 && frameNumber % 30 == 0)
        for (size_t i = 0; i < textures.size(); ++i) {
            const Texture& t = textures[i];
            if (!t.empty() && !t.pinned && !t.ahead &&
                t.lastUsed + idleFramesBeforeRelease < frameNumber)
                releaseTexture(static_cast<TextureId>(i + 1));
        }
    ++frameNumber;
}

void Renderer::Impl::freeTextures() {
    dropMaking();
    for (Texture& t : textures) destroyTexture(t);
    textures.clear();
    byKey.clear();
    keyOf.clear();
    ownSizes.clear();
    failedPaths.clear();
    placeholder = 0;
    textureBytes = peakTextureBytes = 0;
    rasterised = released = 0;
    makingSeconds = madePixels = 0;
    frameNumber = 1;
}

TextureId Renderer::texture(const std::string& path, int pixelW, int pixelH) {
    return texture(path, pixelW, pixelH, PicturePart{});
}

TextureId Renderer::texture(const std::string& path, int pixelW, int pixelH,
                            const PicturePart& wanted) {
    return impl_->texture(*this, path, pixelW, pixelH, wanted, /*ahead=*/false);
}

bool Renderer::requestPicture(const std::string& path, int pixelW, int pixelH,
                              const PicturePart& part) {
    if (!impl_->attached()) return false;
    return impl_->texture(*this, path, pixelW, pixelH, part, /*ahead=*/true, /*madeAway=*/true) ==
           0;
}

size_t Renderer::picturesBeingMade() const {
    return impl_->making.size();
}

size_t Renderer::picturesToShowBeingMade() const {
    return impl_->toShow.size();
}

size_t Renderer::takeMadePictures(std::chrono::steady_clock::time_point until, bool atLeastOne) {
    Impl& m = *impl_;
    if (m.making.empty()) return 0;
    if (!atLeastOne && std::chrono::steady_clock::now() >= until) return 0;
    // Without threads the pictures are made here, in the time given (one at least, so that a
    // late frame still moves on).
    m.maker().work(until, atLeastOne);
    size_t taken = 0;
    // What a held scene waits for first, then what is made ahead; one a call at least, then
    // as many as the time allows.
    for (const bool shown : {true, false})
        for (auto it = m.making.begin(); it != m.making.end();) {
            std::shared_ptr<PictureMaker::Job> job = (it++)->second;
            if (!job->done() || m.toShow.count(job->request().key) != (shown ? 1u : 0u)) continue;
            if (taken > 0 && std::chrono::steady_clock::now() >= until) return taken;
            m.upload(*job);
            ++taken;
        }
    return taken;
}

void Renderer::finishPictures() {
    Impl& m = *impl_;
    while (!m.making.empty()) {
        std::shared_ptr<PictureMaker::Job> job = m.making.begin()->second;
        m.maker().finish(*job);
        m.upload(*job);
    }
}

void Renderer::setDeferMisses(bool on) {
    impl_->deferMisses = on;
}

bool Renderer::textureOpaque(TextureId id) const {
    if (id == 0 || id > impl_->textures.size()) return false;
    return impl_->textures[id - 1].opaque;
}

bool Renderer::textureAhead(const std::string& path, int pixelW, int pixelH,
                            const PicturePart& part) {
    const uint64_t before = impl_->rasterised;
    TextureId id = impl_->texture(*this, path, pixelW, pixelH, part, /*ahead=*/true);
    return id != 0 && impl_->rasterised != before && id != impl_->placeholder;
}

TextureId Renderer::Impl::texture(Renderer& r, const std::string& path, int pixelW, int pixelH,
                                  const PicturePart& wanted, bool ahead, bool madeAway) {
    Impl& m = *this;
    if (!m.attached()) return 0;
    if (m.failedPaths.count(path)) return m.placeholderTexture();
    const bool svg = isSvg(path);
    const bool ownSize = !svg || (pixelW <= 0 && pixelH <= 0);
    const PicturePart part = svg && pixelW > 0 && pixelH > 0 ? wanted : PicturePart{};

    // The size to rasterise at, and so the key, need the picture's own proportions only when
    // one side is left to them.
    int rw = 0, rh = 0;
    if (!ownSize) {
        float w = static_cast<float>(pixelW), h = static_cast<float>(pixelH);
        if (pixelW <= 0 || pixelH <= 0) {
            Vec2 own = r.pictureSize(path);
            if (!(own.x > 0) || !(own.y > 0)) return m.placeholderTexture();
            if (pixelW <= 0) w = h * own.x / own.y;
            if (pixelH <= 0) h = w * own.y / own.x;
        }
        std::tie(rw, rh) = rasterSize(w, h, m.width, m.height);
    }
    // A part is a picture of its own: its rasters are told apart by the part's corners.
    const std::string picture =
        part.empty() ? path
                     : path + '@' + std::to_string(part.x) + ',' + std::to_string(part.y) + ',' +
                           std::to_string(part.w) + ',' + std::to_string(part.h);
    std::string key =
        ownSize ? path : picture + '#' + std::to_string(rw) + 'x' + std::to_string(rh);
    if (auto it = m.byKey.find(key); it != m.byKey.end()) {
        Texture& t = m.textures[it->second - 1];
        t.lastUsed = m.frameNumber;
        if (!ahead) t.ahead = false;
        return it->second;
    }
    // A raster already held that is near enough serves too: a picture whose size is animated
    // is not rasterised again at every step, nor one drawn at a few sizes held at each. Not one
    // made ahead and not drawn yet, and not for a picture made ahead (at its exact size).
    if (!ownSize && !ahead) {
        const std::string prefix = picture + '#';
        TextureId best = 0;
        double bestArea = kMaxReuseArea * static_cast<double>(rw) * rh;
        for (auto it = m.byKey.lower_bound(prefix);
             it != m.byKey.end() && it->first.compare(0, prefix.size(), prefix) == 0; ++it) {
            const Texture& t = m.textures[it->second - 1];
            double area = static_cast<double>(t.w) * t.h;
            if (!t.ahead && t.w * kReuseSlack >= rw && t.h * kReuseSlack >= rh &&
                area <= bestArea) {
                best = it->second;
                bestArea = area;
            }
        }
        if (best) {
            m.textures[best - 1].lastUsed = m.frameNumber;
            return best;
        }
    }

    PictureRequest request{path, std::move(key), svg, ownSize, rw, rh, part};
    // Made away from the drawing: asked for so, or the scene's first frame, which draws each
    // picture once it is made.
    const bool later = madeAway || (m.deferMisses && !ahead);
    if (auto it = m.making.find(request.key); it != m.making.end()) {
        if (later) {
            if (!madeAway) m.toShow.insert(request.key);  // now wanted on the screen too
            return 0;
        }
        // Being made already (ahead of its first drawing): wanted now.
        std::shared_ptr<PictureMaker::Job> job = it->second;
        m.maker().finish(*job);
        TextureId id = m.upload(*job);
        if (id && !ahead && id != m.placeholder) m.textures[id - 1].ahead = false;
        return id;
    }
    if (later) {
        // What the frame would have drawn comes first, and is what a held scene waits for.
        const bool shown = !madeAway;
        if (shown) m.toShow.insert(request.key);
        std::string making = request.key;
        m.making.emplace(std::move(making), m.maker().submit(std::move(request), shown));
        return 0;
    }
    MadePicture made = makePicture(request);
    if (m.pictureMaker && !ahead && made.seconds > 0.004) {
        // Where pictures are made away from the drawing, one made in it is worth knowing of.
        char line[64];
        std::snprintf(line, sizeof line, " made while drawing, %.1f ms", made.seconds * 1e3);
        log::debug(request.key + line);
    }
    TextureId id = m.addMade(request, std::move(made));
    if (id && id != m.placeholder) m.textures[id - 1].ahead = ahead;
    return id;
}

TextureId Renderer::Impl::addMade(const PictureRequest& request, MadePicture made) {
    Texture t;
    if (!made.surface || !makeTexture(sdl, cpuDrawing, made.surface, t)) {
        log::error(request.path + ": " +
                   (made.why.empty() ? std::string(SDL_GetError()) : made.why));
        failedPaths.insert(request.path);
        return placeholderTexture();
    }
    t.opaque = made.opaque;
    t.cells = std::move(made.cells);
    t.ahead = true;
    makingSeconds += made.seconds;
    madePixels += static_cast<double>(t.w) * t.h;
    TextureId id = addTexture(t);
    byKey.emplace(request.key, id);
    keyOf.emplace(id, request.key);
    return id;
}

TextureId Renderer::Impl::upload(PictureMaker::Job& job) {
    // Held while it is taken: the map may hold the last reference.
    std::shared_ptr<PictureMaker::Job> keep;
    if (auto it = making.find(job.request().key); it != making.end()) {
        keep = it->second;
        making.erase(it);
    }
    toShow.erase(job.request().key);
    if (failedPaths.count(job.request().path)) {
        MadePicture made = job.take();
        if (made.surface) SDL_FreeSurface(made.surface);
        return placeholderTexture();
    }
    return addMade(job.request(), job.take());
}

PictureMaker& Renderer::Impl::maker() {
    if (!pictureMaker)
        pictureMaker = std::make_unique<PictureMaker>(PictureMaker::threadsAvailable());
    return *pictureMaker;
}

void Renderer::Impl::dropMaking() {
    if (pictureMaker)
        for (auto& [key, job] : making) pictureMaker->forget(*job);
    making.clear();
    toShow.clear();
}

MadePicture makePicture(const PictureRequest& q) {
    const auto started = std::chrono::steady_clock::now();
    MadePicture out;
    std::string data, why;
    SDL_Surface* s = nullptr;
    std::optional<SvgTag> tag;
    if (!readPicture(q.path, data, why)) {
        why = "cannot open the file: " + why;
    } else if (q.svg &&
               (!(tag = rootTag(data)) || (!tag->find("width") && !tag->find("viewBox")))) {
        // SDL_image fails on an SVG without a size (and leaks a little doing so), so such
        // files are turned away first, with a clearer reason.
        why = "not an SVG image with a size (no <svg> element with width or viewBox)";
    } else if (q.ownSize) {
        s = decode(data, q.svg, why);
    } else {
        std::optional<Vec2> own = svgOwnSize(*tag);
        PicturePart box = q.part.empty() ? PicturePart{} : partInViewBox(*tag, q.part);
        if (!q.part.empty() && box.empty())
            why = "a part of an SVG image whose own size cannot be told";
        else if (auto stretched = stretchedSvg(data, *tag, own.value_or(Vec2{}), q.rw, q.rh, box))
            s = decode(*stretched, true, why);
        else
            why = "an SVG image without a viewBox, in units that cannot be stretched";
    }
    if (s && s->format->format != SDL_PIXELFORMAT_ARGB8888) {
        SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(s);
        s = argb;
    }
    if (s) {
        out.opaque = everyPixelOpaque(s);
        if (!out.opaque) out.cells = visibleCells(s);
    } else {
        out.why = why;
    }
    out.surface = s;
    out.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return out;
}

Vec2 Renderer::pictureSize(const std::string& path) {
    Impl& m = *impl_;
    if (auto it = m.ownSizes.find(path); it != m.ownSizes.end()) return it->second;
    if (!m.attached() || m.failedPaths.count(path)) return {};
    Vec2 size;
    std::string data;
    std::string why;
    if (isSvg(path) && readPicture(path, data, why)) {
        std::optional<SvgTag> tag = rootTag(data);
        std::optional<Vec2> own = tag ? svgOwnSize(*tag) : std::nullopt;
        if (own) size = *own;
    }
    if (!(size.x > 0) || !(size.y > 0)) {
        // Sizes the SVG reader works out itself, and other files: as they load, now.
        const bool deferring = m.deferMisses;
        m.deferMisses = false;
        TextureId id = texture(path);
        m.deferMisses = deferring;
        if (m.failedPaths.count(path)) return {};
        size = textureSize(id);
    }
    m.ownSizes[path] = size;
    return size;
}

Vec2 Renderer::textureSize(TextureId id) const {
    if (id == 0 || id > impl_->textures.size()) return {};
    const Texture& t = impl_->textures[id - 1];
    return {static_cast<float>(t.w), static_cast<float>(t.h)};
}

void Renderer::releaseUnusedTextures() {
    impl_->releaseUnused(0);
}

void Renderer::setIdleRelease(uint64_t frames) {
    impl_->idleFramesBeforeRelease = frames;
}

void Renderer::setTextureBudget(size_t bytes) {
    impl_->textureBudget = bytes;
}

TextureStats Renderer::textureStats() const {
    const Impl& m = *impl_;
    TextureStats s;
    for (const Texture& t : m.textures) {
        if (t.empty()) continue;
        ++s.textures;
        s.pixels += static_cast<size_t>(t.w) * static_cast<size_t>(t.h);
    }
    s.bytes = m.textureBytes;
    s.budgetBytes = m.textureBudget;
    s.peakBytes = m.peakTextureBytes;
    s.rasterised = m.rasterised;
    s.released = m.released;
    s.makingSeconds = m.makingSeconds;
    s.madePixels = m.madePixels;
    return s;
}

}  // namespace eng::render
