// A deadly zone: the ball falling in during play is sent back to its last checkpoint by the
// stage flow (after the goal it is not).
#pragma once

#include "engine/scene/component.h"

class DeadPoint : public eng::Component {
  public:
    void onTriggerEnter(const eng::Contact& c) override;
};
