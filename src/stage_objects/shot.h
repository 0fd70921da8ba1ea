// An object that removes itself `lifetime` seconds (scaled time) after it starts.
#pragma once

#include "engine/scene/component.h"

class Shot : public eng::Component {
  public:
    float lifetime = 0;

    void start() override;
};
