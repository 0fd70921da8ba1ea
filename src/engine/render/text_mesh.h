// Text in the world: a string in the game's font at its object's place, sized in world units,
// drawn among the sprites by its sorting order.
#pragma once

#include <string>

#include "engine/render/drawable.h"
#include "engine/scene/component.h"
#include "engine/scene/registry.h"

namespace eng {

class TextMesh : public Component, public WorldDrawable {
  public:
    std::string text;
    Rgba color;
    float fontSize = 0.5f;    // world units
    Vec2 anchor{0.5f, 0.5f};  // which point of the text's box sits on the object
    int sortingOrder = 0;
    float outline = 0;  // world units
    Rgba outlineColor = Rgba::black();

    int drawOrder() const override { return sortingOrder; }
    void draw(render::Renderer& renderer, const CameraView& view) override;
};

}  // namespace eng
