// A speed block: a trigger that flings the ball in the direction the block points (straight up
// when unturned), replacing whatever velocity it had.
#pragma once

#include "engine/scene/component.h"

class SpeedBlock : public eng::Component {
  public:
    float speed = 40;  // world units per second given to the ball

    void onTriggerEnter(const eng::Contact& c) override;
};
