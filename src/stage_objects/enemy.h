// The body of a chasing enemy: whatever turn physics gives it, it is shown upright every frame.
// It also says how long the chase waits after the ball comes back from a death, as a stage
// sets it on its chasers (its search range reads it).
#pragma once

#include "engine/scene/component.h"

class Enemy : public eng::Component {
  public:
    float respawnGrace = 0;  // seconds of scaled time the chase waits after a respawn
    void update() override;
};
