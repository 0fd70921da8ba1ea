// The interface as a system of the frame: in the input step, right after the pointer's state
// is fixed, it lays the interface out on the draw system's screen and routes the pointer's
// press and release to its controls (ui/pointer_router.h); in the drawing step the draw system
// draws it over the world (a ScreenLayer, render/draw_system.h). A world without a draw system
// has no screen: nothing is laid out or routed. Keys and gamepads reach the controls through a
// focus (ui/focus_navigator.h), routed in the same step after the pointer.
#pragma once

#include "engine/render/draw_system.h"
#include "engine/scene/world.h"
#include "engine/ui/focus_navigator.h"
#include "engine/ui/interface_pass.h"
#include "engine/ui/pointer_router.h"

namespace eng {

class InterfaceSystem : public WorldSystem, public ScreenLayer {
  public:
    // Fits every canvas to the screen and places every interface element now. Routing and
    // drawing do this themselves; game code rarely needs to.
    void layout(World& world);
    // The interface element pressed and not yet released (nullptr when none).
    GameObject* pressedElement() const { return router_.pressedElement(); }
    // The elements of the last layout, as they take the pointer.
    const InterfacePass& pass() const { return pass_; }
    // The control the keys and gamepad are on (ui/focus_navigator.h).
    const FocusNavigator& focus() const { return focus_; }

    void routePointer(World& world) override;
    void layOut(World& world, int screenWidth, int screenHeight) override;
    void drawScreen(render::Renderer& renderer) override;

  private:
    void routeThePointer(World& world);
    InterfacePass pass_;
    PointerRouter router_;
    FocusNavigator focus_;
};

}  // namespace eng
