// The interface without a pointer: a focus on one of the controls the pointer could press now
// (on top where it stands, so nothing behind a pop-up), moved by the arrow keys or the d-pad to
// the nearest control that way, and pressed by Enter, Space or a gamepad's A as a tap on it
// would be (down on the press, up and a click on the release). The focus is drawn as a ring
// while keys or a gamepad were used last; the first arrow or press only shows it. A frame in
// which the game takes the actions for itself (the launch in a stage) moves no focus.
#pragma once

#include <memory>

#include "engine/base/math.h"
#include "engine/input/pointer.h"
#include "engine/render/renderer.h"

namespace eng {

class GameObject;
class InterfacePass;
struct InterfaceItem;
class UIControl;

class FocusNavigator {
  public:
    // This frame's actions against a pass run just before.
    void route(const Input& input, const InterfacePass& pass);
    // The ring around the focused control, when it shows.
    void draw(render::Renderer& r, const InterfacePass& pass) const;
    GameObject* focused() const;
    // Whether the ring shows (keys or a gamepad used last, and a control focused).
    bool shown() const { return shown_ && focused(); }

  private:
    const InterfaceItem* find(const InterfacePass& pass) const;
    std::weak_ptr<GameObject> focus_;
    bool shown_ = false;
    bool pressing_ = false;  // the press action went down on the focused control
    std::weak_ptr<UIControl> pressedControl_;
};

// The centre of an interface item in screen pixels.
Vec2 itemCentre(const InterfaceItem& item);

}  // namespace eng
