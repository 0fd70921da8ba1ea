// Interface text: a string in the game's font placed inside an element's rectangle by its
// alignment, sized in canvas units so that it scales with the canvas. Words named by a key of the
// text tables follow the language shown, switched while they are on screen or not.
#pragma once

#include <string>

#include "engine/content/text_table.h"
#include "engine/scene/component.h"
#include "engine/scene/registry.h"

namespace eng {

namespace render {
class Renderer;
}
class RectTransform;

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

// The point of a box an alignment names, as fractions of it (0, 0 bottom-left).
Vec2 anchorFraction(TextAnchor a);

class Text : public Component {
  public:
    bool isInterfacePart() const override { return true; }
    std::string text;
    std::string key;      // of the text tables: `text` follows it (empty: words set by code)
    float fontSize = 36;  // canvas units
    Rgba color;
    TextAnchor alignment = TextAnchor::UpperLeft;
    float outline = 0;  // canvas units around each glyph
    Rgba outlineColor = Rgba::black();

    // Shows the words of a key, in the language shown, from now on.
    void setKey(std::string textKey);
    // Shows words from content: written out, or by key.
    void show(const LocalText& words);

    void onEnable() override { followTextKey(key, text, readAt_); }
    void lateUpdate() override { followTextKey(key, text, readAt_); }
    // Draws into `rect` (sized by the layout pass) with the subtree's alpha.
    void drawInterface(render::Renderer& renderer, const RectTransform& rect, float alpha);

  private:
    uint64_t readAt_ = 0;  // the text tables' generation `text` was read at
};

}  // namespace eng

ENG_ENUM(eng::TextAnchor, {"UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter",
                           "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight"});
