// Sends the pointer's press and release of a frame to the interface: the press to the topmost
// element under it that reacts (a blocker in between takes it and nothing hears it), the
// release to the element that took the press wherever the release happens, and a click when
// the release is over that same element. The game's pointer keeps seeing every press. A press
// cancelled by the platform ends with the pointer going up and no click.
#pragma once

#include <memory>

#include "engine/input/pointer.h"

namespace eng {

class GameObject;
class InterfacePass;
class UIControl;

class PointerRouter {
  public:
    // The press of this frame, against a pass run just before.
    void press(const Pointer& pointer, const InterfacePass& pass);
    // The release of this frame, against a pass run just before.
    void release(const Pointer& pointer, const InterfacePass& pass);
    // The press ended without a release (the window lost focus): the element that took it
    // hears the pointer go up, and nothing is clicked.
    void cancel();
    // The element holding the press, or nullptr.
    GameObject* pressedElement() const;

  private:
    std::weak_ptr<GameObject> pressed_;
    std::weak_ptr<UIControl> control_;
};

}  // namespace eng
