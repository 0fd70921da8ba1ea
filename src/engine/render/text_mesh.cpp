/*
 * Keeps a text component's words in step with the text tables and turns them into a draw call in
 * screen pixels. Words arrive through show(), also when the registered "text" field is set, and
 * draw() follows the key again before measuring, so it works on current words. Size and outline
 * share one scale from world units to pixels.
 */
#include "engine/render/text_mesh.h"

#include <cmath>

#include "engine/render/renderer.h"
#include "engine/scene/object.h"

namespace eng {

void TextMesh::show(const LocalText& words) {
    key = words.key;
    text = words.literal;
    // The old generation belonged to the previous words, so it is cleared before the new key is
    // followed.
    readAt_ = 0;
    followTextKey(key, text, readAt_);
}

void TextMesh::draw(render::Renderer& renderer, const CameraView& view) {
    followTextKey(key, text, readAt_);
    if (text.empty() || !gameObject() || !(color.a > 0)) return;
    const Transform& t = gameObject()->transform;
    // A mirrored object has a negative y scale; fabs keeps the size positive, so scale -2 at 50
    // pixels per unit gives 100.
    float unitsToPixels = view.pixelsPerUnit() * std::fabs(t.lossyScale().y);
    float sizePx = fontSize * unitsToPixels;
    if (sizePx < 1) return;
    Vec2 at = view.worldToScreen(t.position().xy());
    // Far off the screen (more than a generous line length away): nothing to draw.
    float reach = sizePx * (4 + text.size());
    if (at.x < -reach || at.y < -reach || at.x > view.screenWidth + reach ||
        at.y > view.screenHeight + reach)
        return;
    renderer.drawText(text, sizePx, at.x, at.y, color, anchor, outline * unitsToPixels,
                      outlineColor);
}

ENG_REGISTER(TextMesh, t) {
    t.fieldAs<LocalText>(
         "text", [](TextMesh& c, LocalText words) { c.show(words); },
         [](const TextMesh& c) { return LocalText::ofKey(c.key, c.text); })
        .field("color", &TextMesh::color)
        .field("fontSize", &TextMesh::fontSize)
        .field("anchor", &TextMesh::anchor)
        .field("sortingOrder", &TextMesh::sortingOrder)
        .field("outline", &TextMesh::outline)
        .field("outlineColor", &TextMesh::outlineColor);
}

}  // namespace eng
