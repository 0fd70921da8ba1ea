// A deadly zone: the ball falling in is sent back to its last checkpoint by the stage flow.
#pragma once

#include "engine/scene/component.h"

class DeadPoint : public eng::Component {
  public:
    void onTriggerEnter(const eng::Contact& c) override;
};
