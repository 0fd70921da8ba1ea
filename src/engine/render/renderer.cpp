// Drawing: quads, rectangles and circles, in the game's y-up pixels, turned into SDL's top-left
// pixels here. Headless frames go through our pixel loops (cpu_raster), window frames through
// the SDL renderer; both blend alike.
#include <algorithm>
#include <cmath>
#include <string_view>

#include "engine/render/internal/renderer_impl.h"

namespace eng::render {

Renderer::Renderer() : impl_(std::make_unique<Impl>()) {}
// Defined here, where Impl is a complete type, as the unique_ptr needs to delete it.
Renderer::~Renderer() = default;

Renderer::Impl::~Impl() {
    detach();
}

// Lets go of everything held for an earlier target before taking the new one. A headless frame
// switches the pixel loops on; without one, all drawing goes through SDL.
void Renderer::Impl::attach(SDL_Renderer* renderer, SDL_Surface* headlessFrame, int w, int h) {
    detach();
    sdl = renderer;
    frame = headlessFrame;
    cpuDrawing = headlessFrame != nullptr;
    SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_BLEND);
    // Kept equal to what SDL was just told, since setBlending skips the call when the two agree.
    drawBlendMode = SDL_BLENDMODE_BLEND;
    // SDL's software renderer places each quad on whole pixels, so the cells of a picture drawn
    // apart would not meet as the whole does: it draws whole. Renderers that place quads as
    // they are (OpenGL, WebGL) draw the cells that show.
    SDL_RendererInfo info{};
    drawsCells = SDL_GetRendererInfo(sdl, &info) == 0 && info.name &&
                 std::string_view(info.name) != "software";
    resize(w, h);
}

void Renderer::Impl::resize(int w, int h, int x, int y) {
    width = w;
    height = h;
    originX = x;
    originY = y;
    // Comes last because the box is worked out from the size and origin set above.
    updateClipBox();
}

void Renderer::Impl::detach() {
    // Text, fonts and textures go while sdl is still set; only then are the target's fields
    // cleared.
    textCache.clear();
    closeFonts();
    freeTextures();
    sdl = nullptr;
    frame = nullptr;
    cpuDrawing = false;
    width = height = 0;
    originX = originY = 0;
    clip.reset();
    textRenders = 0;
}

// Works out clipBox, in the target's top-left pixels, from the frame and the optional clip, and
// hands it to SDL too, so the pixel loops and SDL cut at the same edges. It must run again
// whenever the size, origin or clip changes.
void Renderer::Impl::updateClipBox() {
    // Nothing is drawn outside the frame: the bars around it keep the clear colour.
    const cpu::Box frameBox{originX, originY, originX + width, originY + height};
    clipBox = frameBox;
    if (clip) {
        const Rect& c = *clip;
        // Edges are rounded, not the width, so clips that touch still touch: one from 10.4 with
        // width 10.2 ends at 21, where one starting at 20.6 begins.
        clipBox.x0 = originX + static_cast<int>(std::lround(c.x));
        clipBox.x1 = originX + static_cast<int>(std::lround(c.x + std::max(c.w, 0.0f)));
        // The clip's top edge in y-up pixels becomes the smaller y: with height 600 and origin 0,
        // a clip at y 100 of height 50 covers rows 450 to 500.
        clipBox.y0 = originY + static_cast<int>(std::lround(height - (c.y + std::max(c.h, 0.0f))));
        clipBox.y1 = originY + static_cast<int>(std::lround(height - c.y));
        clipBox.x0 = std::clamp(clipBox.x0, frameBox.x0, frameBox.x1);
        // Bounded below by x0, so a clip wholly outside the frame becomes an empty box and never
        // an inverted one.
        clipBox.x1 = std::clamp(clipBox.x1, clipBox.x0, frameBox.x1);
        clipBox.y0 = std::clamp(clipBox.y0, frameBox.y0, frameBox.y1);
        clipBox.y1 = std::clamp(clipBox.y1, clipBox.y0, frameBox.y1);
    }
    // A clip may be set with no renderer attached; the box is still kept, but there is no SDL
    // state to change.
    if (!sdl) return;
    if (width <= 0 || height <= 0) {
        SDL_RenderSetClipRect(sdl, nullptr);
        return;
    }
    SDL_Rect r{clipBox.x0, clipBox.y0, clipBox.x1 - clipBox.x0, clipBox.y1 - clipBox.y0};
    SDL_RenderSetClipRect(sdl, &r);
}

cpu::Image Renderer::Impl::frameImage() const {
    // The pitch is in bytes and the image wants pixels, four bytes each.
    return {static_cast<uint32_t*>(frame->pixels), frame->w, frame->h, frame->pitch / 4};
}

// Turning y over also reverses the sense of rotation, hence the negated angle. A negative size
// becomes a mirror and cancels a flip already asked for: w = -40 with flipX gives a 40 wide quad,
// unflipped.
ScreenQuad Renderer::Impl::toScreen(const DrawQuad& q) const {
    return {originX + q.cx, originY + height - q.cy, std::fabs(q.w),      std::fabs(q.h),
            -q.angleDeg,    q.flipX != (q.w < 0),    q.flipY != (q.h < 0)};
}

// Adds to filledPixels, for the fill figure only. A 100 x 100 quad turned by 45 degrees has a box
// of about 141 x 141, or 20000 pixels, of which it fills half: 10000 are counted. For a turned
// quad cut by the clip this is an estimate.
void Renderer::Impl::countFill(const ScreenQuad& q) {
    // The quad's bounding box within the clip, in the share of it the quad fills.
    const float cs = std::fabs(std::cos(q.angleDeg * kDeg2Rad)),
                sn = std::fabs(std::sin(q.angleDeg * kDeg2Rad));
    const float bw = q.w * cs + q.h * sn, bh = q.w * sn + q.h * cs;
    // Written as a negation so that NaN is turned away too, along with the zero sizes that would
    // divide by zero below.
    if (!(bw > 0) || !(bh > 0)) return;
    const float x0 = std::max<float>(q.cx - bw / 2, clipBox.x0);
    const float x1 = std::min<float>(q.cx + bw / 2, clipBox.x1);
    const float y0 = std::max<float>(q.cy - bh / 2, clipBox.y0);
    const float y1 = std::min<float>(q.cy + bh / 2, clipBox.y1);
    if (x1 <= x0 || y1 <= y0) return;
    filledPixels += static_cast<double>(x1 - x0) * (y1 - y0) * (q.w * q.h) / (bw * bh);
}

// Sets the mode for rectangles and untextured geometry; textures carry a blend mode of their own.
// Changing SDL's draw blend mode elsewhere without updating drawBlendMode would make the skip here
// wrong.
void Renderer::Impl::setBlending(bool on) {
    const SDL_BlendMode mode = on ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE;
    if (mode != drawBlendMode) {
        SDL_SetRenderDrawBlendMode(sdl, mode);
        drawBlendMode = mode;
    }
}

void Renderer::Impl::drawCells(const Texture& texture, SDL_Texture* gpu, const ScreenQuad& q,
                               SDL_RendererFlip flip) {
    // Each run of cells that show in a row of cells is a quad of its own, placed (mirrored as
    // the whole is) where it lies in the whole and turned about the whole's centre: the same
    // pixels as the whole drawn at once, less the transparent ones.
    constexpr int kSide = VisibleCells::kSide;
    const VisibleCells& cells = texture.cells;
    // Screen pixels for each texture pixel, which may differ between the axes when the picture is
    // stretched.
    const float kx = q.w / texture.w, ky = q.h / texture.h;
    const float left = q.cx - q.w / 2, top = q.cy - q.h / 2;
    for (int cy = 0; cy < cells.down; ++cy)
        for (int cx = 0; cx < cells.across;) {
            if (!cells.at(cx, cy)) {
                ++cx;
                continue;
            }
            int end = cx;
            while (end < cells.across && cells.at(end, cy)) ++end;
            // The last column and row of cells may reach past the texture, so their ends are cut
            // to its size.
            const int x0 = cx * kSide, x1 = std::min(end * kSide, texture.w);
            const int y0 = cy * kSide, y1 = std::min((cy + 1) * kSide, texture.h);
            cx = end;
            const SDL_Rect src{x0, y0, x1 - x0, y1 - y0};
            // SDL mirrors each piece only within its own rectangle, so the piece's place has to be
            // mirrored here: in a texture 300 wide, a run from 0 to 64 lands at 236 to 300.
            const int placedX = (flip & SDL_FLIP_HORIZONTAL) ? texture.w - x1 : x0;
            const int placedY = (flip & SDL_FLIP_VERTICAL) ? texture.h - y1 : y0;
            const SDL_FRect dst{left + placedX * kx, top + placedY * ky, src.w * kx, src.h * ky};
            // SDL takes the turning point relative to the piece's own corner; this is the whole
            // picture's centre seen from there. With the default, each piece would turn about its
            // own middle and the picture would come apart.
            const SDL_FPoint centre{q.cx - dst.x, q.cy - dst.y};
            countFill({dst.x + dst.w / 2, dst.y + dst.h / 2, dst.w, dst.h, q.angleDeg});
            SDL_RenderCopyExF(sdl, gpu, &src, &dst, q.angleDeg, &centre, flip);
        }
}

// Both public drawTexture calls end here. The pixel loops serve a texture that has kept pixels
// while they are on; anything else goes to SDL, whole or by its visible cells. `source` is in
// texture pixels from the top-left, null for the whole texture.
void Renderer::Impl::drawTexture(Texture& texture, const SDL_Rect* source, const ScreenQuad& q,
                                 Rgba tint) {
    if (cpuDrawing && texture.pixels) countFill(q);
    if (cpuDrawing && texture.pixels) {
        SDL_RenderFlush(sdl);  // earlier SDL drawing lands first
        cpu::Source src;
        src.image = {static_cast<const uint32_t*>(texture.pixels->pixels), texture.w, texture.h,
                     texture.pixels->pitch / 4};
        src.rect =
            source ? cpu::Box{source->x, source->y, source->x + source->w, source->y + source->h}
                   : cpu::Box{0, 0, texture.w, texture.h};
        src.rowExtents = texture.rowExtents.empty() ? nullptr : texture.rowExtents.data();
        cpu::Placement p{q.cx, q.cy, q.w, q.h, q.angleDeg * kDeg2Rad, q.flipX, q.flipY};
        cpu::drawQuad(frameImage(), clipBox, &src, p, toColour8(tint));
        return;
    }
    // May make the SDL texture from kept pixels, which is how a headless frame is drawn with the
    // pixel loops off.
    SDL_Texture* gpu = gpuTexture(sdl, texture);
    if (!gpu) return;
    cpu::Colour8 c = toColour8(tint);
    // The tint stays on the SDL texture between draws, so it is set each time, even for white;
    // otherwise the last tint would show again.
    SDL_SetTextureColorMod(gpu, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(gpu, c.a);
    // What shows nothing under it needs no blending: the same pixels, fewer reads.
    SDL_SetTextureBlendMode(
        gpu, texture.opaque && c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_FRect dst{q.cx - q.w / 2, q.cy - q.h / 2, q.w, q.h};
    int flip = (q.flipX ? SDL_FLIP_HORIZONTAL : 0) | (q.flipY ? SDL_FLIP_VERTICAL : 0);
    // Cells describe the whole texture, so a draw with a source rectangle does not use them.
    if (!source && !texture.cells.empty() && drawsCells) {
        drawCells(texture, gpu, q, static_cast<SDL_RendererFlip>(flip));
        return;
    }
    // Only for the picture drawn in one piece: drawCells counts each of its runs itself.
    countFill(q);
    SDL_RenderCopyExF(sdl, gpu, source, &dst, q.angleDeg, nullptr,
                      static_cast<SDL_RendererFlip>(flip));
}

// The whole target, the bars around the frame included.
void Renderer::clear(Rgba colour) {
    if (!impl_->attached()) return;
    cpu::Colour8 c = toColour8(colour);
    SDL_SetRenderDrawColor(impl_->sdl, c.r, c.g, c.b, c.a);
    SDL_RenderClear(impl_->sdl);
    // Counted as one layer of the frame, without the bars, to match a figure measured in frames.
    impl_->filledPixels += static_cast<double>(impl_->width) * impl_->height;
}

void Renderer::drawTexture(TextureId id, const DrawQuad& quad) {
    // Ids count from 1, so id 1 is textures[0]; 0 stands for no texture and draws nothing.
    if (!impl_->attached() || id == 0 || id > impl_->textures.size()) return;
    impl_->drawTexture(impl_->textures[id - 1], nullptr, impl_->toScreen(quad), quad.tint);
}

void Renderer::drawTexture(TextureId id, const DrawQuad& quad, const Rect& source) {
    if (!impl_->attached() || id == 0 || id > impl_->textures.size()) return;
    Texture& t = impl_->textures[id - 1];
    // From the texture's bottom-left to its top-left, kept inside the texture.
    int x0 = std::clamp(static_cast<int>(std::lround(source.x)), 0, t.w);
    int x1 = std::clamp(static_cast<int>(std::lround(source.x + source.w)), 0, t.w);
    // With a texture 64 high, a source at y 0 of height 16 is its bottom strip, rows 48 to 64 from
    // the top.
    int y0 = std::clamp(static_cast<int>(std::lround(t.h - (source.y + source.h))), 0, t.h);
    int y1 = std::clamp(static_cast<int>(std::lround(t.h - source.y)), 0, t.h);
    if (x1 <= x0 || y1 <= y0) return;
    SDL_Rect src{x0, y0, x1 - x0, y1 - y0};
    impl_->drawTexture(t, &src, impl_->toScreen(quad), quad.tint);
}

// Takes one of three ways: the pixel loops with no source image, SDL's plain fill when the quad is
// not turned, or two triangles when it is, as SDL's rectangle fill cannot rotate.
void Renderer::drawRect(const DrawQuad& quad) {
    if (!impl_->attached()) return;
    ScreenQuad q = impl_->toScreen(quad);
    cpu::Colour8 c = toColour8(quad.tint);
    impl_->countFill(q);
    if (impl_->cpuDrawing) {
        SDL_RenderFlush(impl_->sdl);
        cpu::Placement p{q.cx, q.cy, q.w, q.h, q.angleDeg * kDeg2Rad, false, false};
        cpu::drawQuad(impl_->frameImage(), impl_->clipBox, nullptr, p, c);
        return;
    }
    SDL_SetRenderDrawColor(impl_->sdl, c.r, c.g, c.b, c.a);
    // An opaque colour hides what lies under it, so blending would only cost reads.
    impl_->setBlending(c.a != 255);
    if (q.angleDeg == 0) {
        SDL_FRect r{q.cx - q.w / 2, q.cy - q.h / 2, q.w, q.h};
        SDL_RenderFillRectF(impl_->sdl, &r);
        return;
    }
    // The angle was already negated by toScreen, so the corners are turned in y-down pixels
    // without another change of sign.
    float cs = std::cos(q.angleDeg * kDeg2Rad), sn = std::sin(q.angleDeg * kDeg2Rad);
    const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    SDL_Vertex v[4];
    for (int i = 0; i < 4; ++i) {
        float lx = corners[i][0] * q.w / 2, ly = corners[i][1] * q.h / 2;
        v[i].position = {q.cx + cs * lx - sn * ly, q.cy + sn * lx + cs * ly};
        v[i].color = {c.r, c.g, c.b, c.a};
        v[i].tex_coord = {0, 0};
    }
    // Two triangles sharing the diagonal from corner 0 to corner 2.
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(impl_->sdl, nullptr, v, 4, idx, 6);
}

// Draws nothing for a radius that is zero, negative or NaN. For SDL the circle becomes a fan of 12
// to 256 triangles, more as it grows: radius 100 gives acos(0.9975), about 0.0707, and 3.1416 /
// 0.0707 rounds up to 45.
void Renderer::drawCircle(float cx, float cy, float radius, Rgba colour) {
    if (!impl_->attached() || !(radius > 0)) return;
    cpu::Colour8 c = toColour8(colour);
    cx += impl_->originX;
    float sy = impl_->originY + impl_->height - cy;
    // 1.7725 is about the square root of pi: radius 10 gives a side of 17.725 and an area of about
    // 314.
    impl_->countFill({cx, sy, radius * 1.7725f, radius * 1.7725f});  // a square of its area
    if (impl_->cpuDrawing) {
        SDL_RenderFlush(impl_->sdl);
        cpu::fillCircle(impl_->frameImage(), impl_->clipBox, cx, sy, radius, c);
        return;
    }
    // A fan fine enough that its edge stays within a quarter pixel of the circle.
    int segments = std::clamp(
        static_cast<int>(std::ceil(3.1416f / std::acos(std::max(0.0f, 1.0f - 0.25f / radius)))), 12,
        256);
    // Held by the Impl and only cleared, so later circles reuse the memory instead of allocating.
    auto& v = impl_->vertices;
    auto& idx = impl_->indices;
    v.clear();
    idx.clear();
    SDL_Color col{c.r, c.g, c.b, c.a};
    impl_->setBlending(c.a != 255);
    v.push_back({{cx, sy}, col, {0, 0}});
    for (int i = 0; i < segments; ++i) {
        float a = 2 * 3.14159265f * i / segments;
        v.push_back({{cx + radius * std::cos(a), sy + radius * std::sin(a)}, col, {0, 0}});
        // Vertex 0 is the centre and the rim starts at 1. The remainder closes the fan: with 12
        // segments the last triangle is 0, 12, 1.
        idx.insert(idx.end(), {0, 1 + i, 1 + (i + 1) % segments});
    }
    SDL_RenderGeometry(impl_->sdl, nullptr, v.data(), static_cast<int>(v.size()), idx.data(),
                       static_cast<int>(idx.size()));
}

double Renderer::lastFrameFill() const {
    // Drawing adds to filledPixels, not to lastFill, so this figure does not move while a frame is
    // being drawn.
    return impl_->lastFill;
}

void Renderer::setClip(std::optional<Rect> clip) {
    // Kept as given, in the frame's y-up pixels, so a resize can work the box out afresh from it.
    impl_->clip = clip;
    impl_->updateClipBox();
}

void Renderer::setPixelLoops(bool on) {
    // Without a headless frame there are no pixels to write to, so asking for the loops leaves
    // them off.
    impl_->cpuDrawing = on && impl_->frame != nullptr;
}

bool Renderer::framedInBars() const {
    // An offset of the frame within the target is what tells that there are bars.
    return impl_->originX != 0 || impl_->originY != 0;
}

int Renderer::width() const {
    // The frame alone, without the bars; 0 once detached.
    return impl_->width;
}
int Renderer::height() const {
    return impl_->height;
}

}  // namespace eng::render
