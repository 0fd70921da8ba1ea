// Text in the world: a string in the game's font at its object's place, sized in world units,
// drawn among the sprites by its sorting order. Words named by a key of the text tables follow
// the language shown (the signs along the courses).
#pragma once

#include <string>

#include "engine/content/text_table.h"
#include "engine/render/drawable.h"
#include "engine/scene/component.h"
#include "engine/scene/registry.h"

namespace eng {

class TextMesh : public Component, public WorldDrawable {
  public:
    std::string text;
    std::string key;  // of the text tables: `text` follows it (empty: words set by code)
    Rgba color;
    float fontSize = 0.5f;    // world units
    Vec2 anchor{0.5f, 0.5f};  // which point of the text's box sits on the object
    int sortingOrder = 0;
    float outline = 0;  // world units
    Rgba outlineColor = Rgba::black();

    // Shows words from content: written out, or by key.
    void show(const LocalText& words);

    void onEnable() override { followTextKey(key, text, readAt_); }
    void lateUpdate() override { followTextKey(key, text, readAt_); }
    int drawOrder() const override { return sortingOrder; }
    void draw(render::Renderer& renderer, const CameraView& view) override;

  private:
    uint64_t readAt_ = 0;  // the text tables' generation `text` was read at
};

}  // namespace eng
