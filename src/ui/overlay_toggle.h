// The rhythm the pause menu and the camera view share: a press while playing opens the overlay
// and stops the game (time scale 0); the release of a later press closes it, and the game takes
// input and runs again (time scale 1) 0.1 s after that release. Each button says what opening and
// closing show and hide.
#pragma once

#include <functional>

#include "engine/scene/component.h"
#include "engine/time/tween.h"

struct OverlayToggle {
    bool& openPhase;   // the current press opened the overlay
    bool& closePhase;  // the current press closes the overlay on release
    eng::Tween& tween;

    // `canOpen`: what else the button needs before it opens (the camera: no pause menu open).
    void press(eng::Component& owner, bool canOpen, const std::function<void()>& open);
    void release(eng::Component& owner, const std::function<void()>& close);
};
