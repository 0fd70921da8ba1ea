// A sign whose words depend on the operation type: in the normal type the ball flies the way the
// finger moves, in the pull type the opposite way, so "how to launch" must be told differently.
// It sets its own words (keys of the text tables) when it starts.
#pragma once

#include <string>

#include "engine/input/actions.h"
#include "engine/scene/component.h"

class OperationSign : public eng::Component {
  public:
    std::string normalKey;  // "ノーマル": drag towards where the ball should go
    std::string pullKey;    // "ひっぱり": pull back, away from it

    void start() override;
    void update() override;

  private:
    eng::Device shown_ = eng::Device::Pointer;
};
