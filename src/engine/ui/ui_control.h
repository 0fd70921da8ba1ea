// An interface control that reports the pointer: pressed on it, released after that press
// (wherever the release happens) and clicked (released over it again). Content binds each to a
// list of operations; components on the same object that are PointerHandlers hear them too.
#pragma once

#include "engine/scene/component.h"
#include "engine/scene/registry.h"

namespace eng {

// The least side of what takes a tap, in design pixels: a fingertip (44 CSS pixels on a phone
// 390 pixels tall in landscape). An element that reacts to the pointer but is drawn smaller is
// hit in a box grown about its middle to this size; the picture stays as drawn.
inline constexpr float kMinHitSide = 88;

class UIControl : public Component {
  public:
    bool isInterfacePart() const override { return true; }
    Event onPointerDown;
    Event onPointerUp;
    Event onClick;
    bool interactable = true;
    Rgba pressedTint{1, 1, 1, 1};  // multiplies an Image on the same object while pressed

    bool pressed() const { return pressed_; }

    // Sent by the pointer routing: the control's bound calls, then its object's handlers.
    void sendPointerDown();
    void sendPointerUp();
    void sendClick();

  private:
    bool pressed_ = false;
};

// The calls of one pointer event to every PointerHandler on `obj` (enabled components only).
enum class PointerCall { Down, Up, Click };
void sendToPointerHandlers(GameObject& obj, PointerCall call);

}  // namespace eng
