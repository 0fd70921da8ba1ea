// The root of an interface: a screen-sized rectangle in canvas units, scaled from a reference
// resolution so that the interface looks the same on every screen. Each layout pass puts the
// canvas's object at the screen's centre in pixels with a uniform scale, so an element's world
// position is its pivot in screen pixels.
//
// A Canvas inside another one lays nothing out; with `overrideSorting` it lifts its subtree into
// a drawing layer of its own at its `sortingOrder` (a label above the scene cover).
#pragma once

#include "engine/base/math.h"
#include "engine/render/design_frame.h"
#include "engine/scene/component.h"

namespace eng {

class Canvas : public Component {
  public:
    bool isInterfacePart() const override { return true; }
    Vec2 referenceResolution{float(kDesignWidth), float(kDesignHeight)};
    float matchWidthOrHeight = 0.5f;  // 0: follow the width, 1: follow the height
    int sortingOrder = 0;             // canvases draw in this order, after the world
    bool overrideSorting = false;     // nested canvases: draw as a layer of their own

    // Pixels per canvas unit for a screen of w x h pixels.
    static float scaleFor(Vec2 referenceResolution, float matchWidthOrHeight, int w, int h);
    // True when no ancestor carries a Canvas: this one lays out the screen.
    bool isRootCanvas() const;
    // Fits the canvas to a screen of w x h pixels: position, scale and size.
    void fitScreen(int w, int h);
    float scaleFactor() const { return scale_; }
    // The screen in canvas units as last fitted (the reference resolution before that).
    Vec2 canvasSize() const { return fitted_ ? size_ : referenceResolution; }

    void onLoad() override;

  private:
    float scale_ = 1;
    Vec2 size_;
    bool fitted_ = false;
};

}  // namespace eng
