// What the world's drawing pass needs of a component that draws itself in the world (sprites,
// world texts, particles): its place in the drawing order and a draw call with the camera's view.
#pragma once

#include "engine/base/math.h"
#include "engine/render/design_frame.h"

namespace eng {

namespace render {
class Renderer;
}

// The game camera's view of the world for one frame: world units to screen pixels (origin
// bottom-left, y up). `halfHeight` is the camera's orthographic size; the width follows the
// screen's aspect ratio, so nothing is ever stretched.
struct CameraView {
    Vec2 center;
    float halfHeight = 5;
    int screenWidth = kDesignWidth, screenHeight = kDesignHeight;

    float pixelsPerUnit() const { return screenHeight / (2 * halfHeight); }
    Vec2 worldToScreen(Vec2 w) const {
        float k = pixelsPerUnit();
        return {(w.x - center.x) * k + screenWidth * 0.5f,
                (w.y - center.y) * k + screenHeight * 0.5f};
    }
    Vec2 screenToWorld(Vec2 s) const {
        float k = pixelsPerUnit();
        return {(s.x - screenWidth * 0.5f) / k + center.x,
                (s.y - screenHeight * 0.5f) / k + center.y};
    }
    float halfWidth() const { return halfHeight * screenWidth / static_cast<float>(screenHeight); }
    // How far off the screen (in pixels) a picture is made ahead, before it comes into view;
    // 0 for none.
    float aheadMargin = 0;
};

class WorldDrawable {
  public:
    virtual ~WorldDrawable() = default;
    // Lower draws first; equal orders keep the scene's object order.
    virtual int drawOrder() const = 0;
    virtual void draw(render::Renderer& renderer, const CameraView& view) = 0;
    // Whether what it draws now hides the whole screen (opaque and over every pixel): what is
    // drawn before it, and the clear, need not be.
    virtual bool coversScreen(render::Renderer&, const CameraView&) { return false; }
};

}  // namespace eng
