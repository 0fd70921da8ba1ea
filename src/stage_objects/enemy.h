// The body of a chasing enemy: whatever turn physics gives it, it is shown upright every frame.
#pragma once

#include "engine/scene/component.h"

class Enemy : public eng::Component {
  public:
    void update() override;
};
