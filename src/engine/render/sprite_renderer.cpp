/*
 * Draws an object's picture, or a plain rectangle when it has no sprite, by turning its world size
 * and scale into pixels through the camera view. The drawing, the covering test and the query for
 * the first picture all round that pixel size alike, so a picture requested early can be found
 * under the same key when it is drawn. The renderer holds the textures; nothing is kept here
 * between calls.
 */
#include "engine/render/sprite_renderer.h"

#include <cmath>

#include "engine/render/draw_system.h"
#include "engine/render/renderer.h"
#include "engine/scene/object.h"

namespace eng {

void SpriteRenderer::draw(render::Renderer& renderer, const CameraView& view) {
    if (!gameObject() || !(color.a > 0)) return;
    const Transform& t = gameObject()->transform;
    Vec3 scale = t.lossyScale();
    float k = view.pixelsPerUnit();
    // The scale's sign is kept for the quad, while the sizes asked of the renderer are absolute: 2
    // units at scale -1 and 50 pixels per unit give w = -100 and a request for 100.
    float w = size.x * scale.x * k, h = size.y * scale.y * k;
    if (std::fabs(w) < 0.01f || std::fabs(h) < 0.01f) return;
    Vec2 centre = view.worldToScreen(t.position().xy());
    // Wholly off the screen, whatever its turn: skip it. Near enough to come into view soon, its
    // picture is made ahead, away from the drawing.
    const float reach = 0.5f * std::hypot(w, h);
    // The reach is half the diagonal, the farthest a corner gets from the centre: 25 for 30 by 40.
    // On a screen 800 wide, a centre at x = 830 is outside with margin 0 (805 > 800) but not with
    // margin 100.
    const auto outside = [&](float margin) {
        return centre.x + reach < -margin || centre.y + reach < -margin ||
               centre.x - reach > view.screenWidth + margin ||
               centre.y - reach > view.screenHeight + margin;
    };
    if (outside(0)) {
        if (view.aheadMargin > 0 && !sprite.empty() && !outside(view.aheadMargin))
            if (std::string file = contentFile(*this, sprite); !file.empty())
                renderer.requestPicture(file, static_cast<int>(std::lround(std::fabs(w))),
                                        static_cast<int>(std::lround(std::fabs(h))), part());
        return;
    }
    render::DrawQuad quad{centre.x, centre.y, w, h, t.angleZ(), flipX, flipY, color};
    if (sprite.empty()) {
        renderer.drawRect(quad);
        return;
    }
    std::string file = contentFile(*this, sprite);
    if (file.empty()) return;
    const render::PicturePart part = this->part();
    render::TextureId id = renderer.texture(file, static_cast<int>(std::lround(std::fabs(w))),
                                            static_cast<int>(std::lround(std::fabs(h))), part);
    // An SVG's raster was already made from the part alone, so it is drawn whole.
    if (part.empty() || render::isVectorPicture(file)) {
        renderer.drawTexture(id, quad);
        return;
    }
    // A loaded picture is held whole; its part is drawn from it (rows counted from the bottom).
    const Vec2 held = renderer.textureSize(id);
    // In a picture 64 high, a part 16 down from the top and 16 high starts at 64 - 16 - 16 = 32
    // from the bottom.
    renderer.drawTexture(id, quad, {part.x, held.y - part.y - part.h, part.w, part.h});
}

bool SpriteRenderer::coversScreen(render::Renderer& renderer, const CameraView& view) {
    if (!gameObject() || color.a < 1) return false;
    const Transform& t = gameObject()->transform;
    // Whole turns only: 0, 360 and -720 pass, while 90 is refused even where the turned picture
    // would cover.
    if (std::fmod(std::fabs(t.angleZ()), 360.0f) != 0) return false;
    const Vec3 scale = t.lossyScale();
    const float k = view.pixelsPerUnit();
    const float w = std::fabs(size.x * scale.x * k), h = std::fabs(size.y * scale.y * k);
    const Vec2 centre = view.worldToScreen(t.position().xy());
    // A pixel of margin: the screen's edges are covered however a side rounds.
    if (centre.x - w / 2 > -1 || centre.x + w / 2 < view.screenWidth + 1 || centre.y - h / 2 > -1 ||
        centre.y + h / 2 < view.screenHeight + 1)
        return false;
    if (sprite.empty()) return true;
    const std::string file = contentFile(*this, sprite);
    if (file.empty()) return false;
    // A picture still being made has id 0, for which textureOpaque answers false, so it does not
    // count as covering yet.
    return renderer.textureOpaque(renderer.texture(file, static_cast<int>(std::lround(w)),
                                                   static_cast<int>(std::lround(h)), part()));
}

render::PicturePart SpriteRenderer::part() const {
    return {partCorner.x, partCorner.y, partSize.x, partSize.y};
}

bool SpriteRenderer::showing() const {
    const GameObject* obj = gameObject();
    if (!obj || !obj->activeInHierarchy() || !enabled() || !(color.a > 0)) return false;
    const Vec3 scale = obj->transform.lossyScale();
    return scale.x != 0 && scale.y != 0;
}

std::optional<SpriteRenderer::Picture> SpriteRenderer::pictureToShow(const CameraView& view) const {
    const GameObject* obj = gameObject();
    if (!obj || sprite.empty()) return std::nullopt;
    const Vec3 own = obj->transform.localScale;
    // Only the object's own zero axes become 1: own scale (0, 2) under a parent of 0.5 gives (0.5,
    // 1). A parent scaled to zero still ends in no picture below.
    Vec3 scale{own.x != 0 ? own.x : 1, own.y != 0 ? own.y : 1, 1};
    if (const GameObject* parent = obj->parent()) {
        const Vec3 above = parent->transform.lossyScale();
        scale = {scale.x * above.x, scale.y * above.y, 1};
    }
    const float k = view.pixelsPerUnit();
    const float w = std::fabs(size.x * scale.x * k), h = std::fabs(size.y * scale.y * k);
    if (w < 0.01f || h < 0.01f) return std::nullopt;
    std::string file = contentFile(*this, sprite);
    if (file.empty()) return std::nullopt;
    return Picture{std::move(file), static_cast<int>(std::lround(w)),
                   static_cast<int>(std::lround(h)), part()};
}

ENG_REGISTER(SpriteRenderer, t) {
    t.field("sprite", &SpriteRenderer::sprite)
        .field("color", &SpriteRenderer::color)
        .field("flipX", &SpriteRenderer::flipX)
        .field("flipY", &SpriteRenderer::flipY)
        .field("sortingOrder", &SpriteRenderer::sortingOrder)
        .field("size", &SpriteRenderer::size)
        .field("partCorner", &SpriteRenderer::partCorner)
        .field("partSize", &SpriteRenderer::partSize);
}

}  // namespace eng
