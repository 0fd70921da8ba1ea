// A picture in the world: an SVG or PNG from the content folder drawn at the object's place,
// turned and scaled with it, tinted and optionally mirrored.
#pragma once

#include <optional>
#include <string>

#include "engine/render/draw_types.h"
#include "engine/render/drawable.h"
#include "engine/scene/component.h"
#include "engine/scene/registry.h"

namespace eng {

class SpriteRenderer : public Component, public WorldDrawable {
  public:
    AssetPath sprite;  // e.g. "art/player/rest.svg"
    Rgba color;        // tint, multiplied with the picture
    bool flipX = false;
    bool flipY = false;
    int sortingOrder = 0;
    Vec2 size{1, 1};  // world units at scale 1
    // Only part of the picture drawn (and, for an SVG, rasterised): from its top-left corner,
    // in the picture's own units. A zero size draws the whole picture.
    Vec2 partCorner{0, 0};
    Vec2 partSize{0, 0};

    int drawOrder() const override { return sortingOrder; }
    void draw(render::Renderer& renderer, const CameraView& view) override;
    bool coversScreen(render::Renderer& renderer, const CameraView& view) override;

    // Whether a frame drawn now shows it: its object shown, it enabled, not transparent and
    // not scaled to nothing (it may still be off the screen).
    bool showing() const;
    // The picture it will first show: the file and the size in pixels, its scale taken as 1 on
    // any axis where it is 0 (a sprite that pops in). Nothing for a sprite without a picture.
    struct Picture {
        std::string file;
        int w = 0, h = 0;
        render::PicturePart part;
    };
    std::optional<Picture> pictureToShow(const CameraView& view) const;

  private:
    // Its picture's part, as the renderer takes it.
    render::PicturePart part() const;
};

}  // namespace eng
