// The wipe of the game scene's interface, shown on a death and a restart. TransitionStart puts
// the panel above the screen and slides it down until it covers the screen (its world y, the
// bottom edge in screen pixels, just below 0); TransitionEnd slides it on down and away until
// its world y is below endPos.y. It moves a fixed step per rendered frame, so it keeps moving
// while the game is paused or slowed.
#pragma once

#include "engine/scene/component.h"
#include "engine/ui/rect_transform.h"

class DeathTransition : public eng::Component {
  public:
    eng::Transform* tr = nullptr;    // own transform
    float animationSpeed = 50;       // distance moved down per frame, canvas units
    eng::Vec3 startPos{0, 1500, 0};  // anchored position when the wipe starts
    eng::Vec3 endPos{0, -1500, 0};   // the slide-out stops once world y is below this y
    bool transitionStart = false;    // the slide-in is running
    bool transitionEnd = false;      // the slide-out is running
    eng::Vec3 move;                  // the step per frame, (0, -animationSpeed, 0)

    void TransitionStart();
    void TransitionEnd();

    void start() override;
    void update() override;

  private:
    void Step();
};
