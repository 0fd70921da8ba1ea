// The rectangle of an interface element inside its parent's rectangle.
//
// Anchors are fractions of the parent's rectangle (equal anchors pin the element to a point;
// different ones stretch it with the parent). The anchored position is the pivot's offset, in
// canvas units, from the anchors' reference point (the anchors interpolated by the pivot).
//
// The object's transform.localPosition stays the truth that game code may move as well (a tween,
// transform.setPosition with pixels): the element remembers the local position it last set, and
// a different one found later is read as a direct move and becomes the new anchored position.
// Each layout pass re-applies the anchored position, so elements follow a change of screen size.
//
// An element is first placed when it loads (or at the first layout pass, if that comes first):
// by its anchored position (content's `anchoredPosition`, else 0, 0), unless its transform has
// been put somewhere already, as a copy spawned at a position is; then it stays there.
#pragma once

#include <array>

#include "engine/base/math.h"
#include "engine/scene/component.h"

namespace eng {

class Canvas;

class RectTransform : public Component {
  public:
    bool isInterfacePart() const override { return true; }
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 sizeDelta{100, 100};

    Vec2 anchoredPosition() const;
    void setAnchoredPosition(Vec2 position);
    // sizeDelta + (anchorMax - anchorMin) * the parent's size, in canvas units.
    Vec2 rectSize() const;
    // Screen pixels of the corners: bottom-left, top-left, top-right, bottom-right.
    std::array<Vec2, 4> worldCorners() const;
    // Whether a point in screen pixels lies on the element (turned and scaled as it is drawn).
    // An element scaled to nothing contains no point.
    bool containsScreenPoint(Vec2 px) const;

    // --- For the layout pass -------------------------------------------------------------------
    // Places the element inside a parent rectangle of `parentSize` around `parentPivot` and
    // returns its own size.
    Vec2 place(Vec2 parentSize, Vec2 parentPivot);
    // A root canvas's element takes the canvas's size instead of being placed.
    void takeSize(Vec2 size) { laidOutSize_ = size; }
    // The size found by the last layout pass.
    Vec2 laidOutSize() const { return laidOutSize_; }
    // Screen pixels of a point of the laid-out rectangle given as fractions of it (0, 0 its
    // bottom-left corner, 0.5, 0.5 its centre).
    Vec2 pointAt(Vec2 fraction) const;
    // Containment with a known size (the layout pass's, saving the walk up the parents).
    bool containsScreenPoint(Vec2 px, Vec2 size) const;
    // The same for the element's box of `size` grown about its middle to at least `least` on
    // each side, in the element's own units.
    bool containsScreenPoint(Vec2 px, Vec2 size, Vec2 least) const;

    void onLoad() override;

    // The member content writes `anchoredPosition` into.
    static Vec2 RectTransform::*anchoredPositionMember() { return &RectTransform::anchored_; }

  private:
    Vec2 anchorReference(Vec2 parentSize, Vec2 parentPivot) const;
    void parentFrame(Vec2& size, Vec2& pivot) const;
    const Canvas* rootCanvasHere() const;
    void firstPlacement(Vec2 reference);

    Vec2 anchored_;
    Vec2 lastLocal_;  // the local position this element last set
    Vec2 lastReference_;
    bool placed_ = false;
    Vec2 laidOutSize_{100, 100};
};

}  // namespace eng
