// The pause button. A press while playing opens the pause menu and stops the game (time scale
// 0); the release of a later press closes it, and the game takes input again 0.1 s after that
// release. The scene binds OnPointerDown and OnPointerUp to the button's control.
#pragma once

#include "engine/scene/component.h"
#include "engine/time/tween.h"

class MenuButton : public eng::Component {
  public:
    eng::ObjectRef menuPanel;     // the pause menu
    bool menuOpenPhase = false;   // the current press opened the menu
    bool menuClosePhase = false;  // the current press closes the menu on release

    void OnPointerDown();
    void OnPointerUp();

  private:
    eng::Tween tween_;
};

// The page or window went out of sight mid-stage: the pause menu opens as a press and release of
// its button would open it, so the player comes back to a game that waited. Does nothing when
// no stage is being played. True when the menu opened.
bool PauseWhileAway(eng::World& world);

// The Back action in a stage: while playing it opens the pause menu; with the pause menu open
// it closes it, and in the camera view it leaves the view, each as its button's press and
// release would. Nothing while the buttons are off (the stage's own sequences, the result) or
// in the moment play takes to reopen. True when it did anything; false outside a stage too.
bool BackInStage(eng::World& world);
