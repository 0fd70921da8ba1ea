// Starts the stage attempt from another object of a scene: on start it logs "Start" and asks
// the stage flow to begin. The stage flow already begins on its own start, so a scene that
// holds a GameStarter runs a second start sequence beside the first; the game scene has none.
#pragma once

#include "engine/scene/component.h"

class GameStarter : public eng::Component {
  public:
    void start() override;
};
