// A gust: a small trigger that drifts a fixed step per physics step along `direction`, turned
// by its own rotation, and removes itself when its age (in physics-step time) reaches
// `lifetime` or when it touches a wind breaker. The player's contact handler reads `direction`
// and `power` for the push and removes the gust itself.
//
// A gust needs the tag "Wind", a trigger collider and a dynamic body with gravity scale 0:
// triggers only report overlaps where one side is dynamic, and wind breakers are still.
#pragma once

#include "engine/scene/component.h"

class Wind : public eng::Component {
  public:
    eng::Vec3 direction{0, 0, 0};  // drift and push direction
    float speed = 1;               // drift per physics step, per unit of direction
    float lifetime = 1;            // age in seconds at which the gust removes itself
    float power = 1;               // the push given to the player is direction × power
    float time = 0;                // age, seconds of physics-step time

    void fixedUpdate() override;
    void onTriggerEnter(const eng::Contact& contact) override;
};
