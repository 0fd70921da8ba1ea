// The press effect of an interface button: it shrinks while pressed and grows back on release.
// The animations run on unscaled time, so buttons answer the finger in the pause menu too.
#pragma once

#include "engine/scene/component.h"
#include "engine/time/tween.h"

class ButtonBounce : public eng::Component {
  public:
    float bounceSize = 0.8f;   // uniform scale while pressed
    float bounceSpeed = 0.2f;  // seconds of each animation

    void OnPointerDown();
    void OnPointerUp();

    // Animates `obj` uniformly to `scale` over `seconds` of unscaled time, replacing the
    // previous animation in `tween`. Shared by the menu and camera buttons.
    static void Bounce(eng::GameObject& obj, eng::Tween& tween, float scale, float seconds);

  private:
    eng::Tween tween_;
};
