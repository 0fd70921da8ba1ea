// Interface text: a string in the game's font placed inside an element's rectangle by its
// alignment, sized in canvas units so that it scales with the canvas.
#pragma once

#include <string>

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
    float fontSize = 36;  // canvas units
    Rgba color;
    TextAnchor alignment = TextAnchor::UpperLeft;
    float outline = 0;  // canvas units around each glyph
    Rgba outlineColor = Rgba::black();

    // Draws into `rect` (sized by the layout pass) with the subtree's alpha.
    void drawInterface(render::Renderer& renderer, const RectTransform& rect, float alpha);
};

}  // namespace eng

ENG_ENUM(eng::TextAnchor, {"UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter",
                           "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight"});
