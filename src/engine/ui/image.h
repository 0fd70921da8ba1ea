// A picture (or, without one, a flat rectangle) filling an interface element's rectangle.
// A blocker image (a pop-up's backdrop) stops the pointer from reaching what lies beneath it.
#pragma once

#include "engine/scene/component.h"
#include "engine/scene/registry.h"

namespace eng {

namespace render {
class Renderer;
}
class RectTransform;

class Image : public Component {
  public:
    bool isInterfacePart() const override { return true; }
    AssetPath sprite;             // empty: a flat rectangle in `color`
    Rgba color;                   // tint
    bool blocksPointer = false;   // a backdrop: the pointer stops here
    bool preserveAspect = false;  // fit the picture inside the rectangle without stretching it

    // Draws into `rect` (sized by the layout pass), with the subtree's alpha and a press tint.
    void drawInterface(render::Renderer& renderer, const RectTransform& rect, float alpha,
                       Rgba pressTint);
};

}  // namespace eng
