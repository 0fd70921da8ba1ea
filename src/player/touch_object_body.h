// Marks a moving thing (an enemy, a dropped item) that vanishes for good when it falls into a
// deadly zone.
#pragma once

#include "engine/scene/component.h"

class TouchObject_body : public eng::Component {
  public:
    void onTriggerEnter(const eng::Contact& c) override;
};
