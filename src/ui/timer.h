// The HUD clock: the stage time as minutes and two-digit seconds ("0:00", "1:05", "100:00"),
// refreshed every frame, also while the game is paused.
#pragma once

#include <string>

#include "engine/scene/component.h"
#include "engine/ui/text.h"

class Timer : public eng::Component {
  public:
    float time = 0;    // the stage time read this frame
    float minute = 0;  // whole minutes of time
    float second = 0;  // whole seconds within the minute
    std::string minuteText = "0";
    std::string secondText = "00";
    eng::Ref<eng::Text> timerText;

    void update() override;
};
