/*
 * Draws one element's picture or flat rectangle as a quad centred on its laid-out rectangle,
 * turned and scaled with the object's transform. Tint and size are worked out first and end the
 * call when nothing would show; then an empty sprite takes the plain rectangle path, and a picture
 * is fetched as a texture of the quad's final pixel size.
 */
#include "engine/ui/image.h"

#include <cmath>

#include "engine/render/draw_system.h"
#include "engine/render/renderer.h"
#include "engine/scene/object.h"
#include "engine/ui/rect_transform.h"

namespace eng {

void Image::drawInterface(render::Renderer& renderer, const RectTransform& rect, float alpha,
                          Rgba pressTint) {
    Rgba tint{color.r * pressTint.r, color.g * pressTint.g, color.b * pressTint.b,
              color.a * pressTint.a * alpha};
    if (!(tint.a > 0) || !gameObject()) return;
    const Transform& t = gameObject()->transform;
    Vec3 scale = t.lossyScale();
    Vec2 size = rect.laidOutSize();
    float w = size.x * scale.x, h = size.y * scale.y;
    if (std::fabs(w) < 0.01f || std::fabs(h) < 0.01f) return;  // scaled to nothing
    Vec2 centre = rect.pointAt({0.5f, 0.5f});
    render::DrawQuad quad{centre.x, centre.y, w, h, t.angleZ(), false, false, tint};
    if (sprite.empty()) {
        renderer.drawRect(quad);
        return;
    }
    std::string file = contentFile(*this, sprite);
    // With no file to show, nothing is drawn, not even the flat rectangle.
    if (file.empty()) return;
    if (preserveAspect) {
        // Fitted inside the rectangle in the picture's own proportions.
        Vec2 own = renderer.pictureSize(file);
        if (own.x > 0 && own.y > 0) {
            float ratio = own.x / own.y;
            // A 200 x 100 rectangle with a square picture becomes 100 x 100; copysign keeps the
            // sign that a negative scale gave the side.
            if (std::fabs(w) > std::fabs(h) * ratio)
                quad.w = std::copysign(std::fabs(h) * ratio, w);
            else
                quad.h = std::copysign(std::fabs(w) / ratio, h);
        }
    }
    // Rasterised at the size it is drawn.
    int pixelW = static_cast<int>(std::lround(std::fabs(quad.w)));
    int pixelH = static_cast<int>(std::lround(std::fabs(quad.h)));
    render::TextureId id = renderer.texture(file, pixelW, pixelH);
    renderer.drawTexture(id, quad);
}

ENG_REGISTER(Image, t) {
    t.field("sprite", &Image::sprite)
        .field("color", &Image::color)
        .field("blocksPointer", &Image::blocksPointer)
        .field("preserveAspect", &Image::preserveAspect);
}

}  // namespace eng
