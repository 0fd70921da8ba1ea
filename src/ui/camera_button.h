// The camera button. A press while playing (and not in the pause menu) opens the camera view:
// the game stops (time scale 0), the follow camera holds still, the HUD and the player's sprite
// give way to the view's own objects. The release of a later press closes it again, and the
// game takes input 0.1 s after that release.
#pragma once

#include "engine/scene/component.h"
#include "engine/time/tween.h"

class CameraButton : public eng::Component {
  public:
    eng::ObjectRef menuPanel;     // the camera view's own interface, shown in camera mode
    eng::ObjectRef uiCanvas;      // the HUD, hidden in camera mode
    eng::ObjectRef playerIcon;    // the player's sprite, hidden in camera mode
    eng::ObjectRef playerCamera;  // the view's camera and marker, shown in camera mode
    bool menuOpenPhase = false;
    bool menuClosePhase = false;

    void OnPointerDown();
    void OnPointerUp();

  private:
    eng::Tween tween_;
};
