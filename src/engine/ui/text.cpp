/*
 * Keeps a text element's words up to date and draws them at the point of its rectangle that the
 * alignment names. Words set by key go through followTextKey with a remembered generation, again
 * just before drawing; words set as a literal clear the key.
 */
#include "engine/ui/text.h"

#include <cmath>

#include "engine/render/renderer.h"
#include "engine/scene/object.h"
#include "engine/ui/rect_transform.h"

namespace eng {

Vec2 anchorFraction(TextAnchor a) {
    int i = static_cast<int>(a);
    if (i < 0 || i > 8) return {0.5f, 0.5f};
    // Integer division gives the row, counted from the top: MiddleRight is 5, so x = (5 % 3) * 0.5
    // = 1 and y = 1 - (5 / 3) * 0.5 = 0.5.
    return {(i % 3) * 0.5f, 1.0f - (i / 3) * 0.5f};
}

void Text::setKey(std::string textKey) {
    key = std::move(textKey);
    // The remembered generation belongs to the previous key, so it is dropped before the new one
    // is read.
    readAt_ = 0;
    followTextKey(key, text, readAt_);
}

void Text::show(const LocalText& words) {
    if (words.key.empty()) {
        key.clear();
        text = words.literal;
    } else {
        setKey(words.key);
    }
}

void Text::drawInterface(render::Renderer& renderer, const RectTransform& rect, float alpha) {
    followTextKey(key, text, readAt_);
    if (text.empty() || !gameObject()) return;
    Rgba tint = color;
    tint.a *= alpha;
    // Written as a negation so that a NaN alpha returns here too.
    if (!(tint.a > 0)) return;
    float scale = std::fabs(gameObject()->transform.lossyScale().y);
    float sizePx = fontSize * scale;
    if (sizePx < 1) return;  // too small to read, or scaled away
    Vec2 fraction = anchorFraction(alignment);
    Vec2 at = rect.pointAt(fraction);
    Rgba edge = outlineColor;
    edge.a *= alpha;
    renderer.drawText(text, sizePx, at.x, at.y, tint, fraction, outline * scale, edge);
}

ENG_REGISTER(Text, t) {
    t.fieldAs<LocalText>(
         "text", [](Text& c, LocalText words) { c.show(words); },
         [](const Text& c) { return LocalText::ofKey(c.key, c.text); })
        .field("fontSize", &Text::fontSize)
        .field("color", &Text::color)
        .field("alignment", &Text::alignment)
        .field("outline", &Text::outline)
        .field("outlineColor", &Text::outlineColor);
}

}  // namespace eng
