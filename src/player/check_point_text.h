// The "CheckPoint!" text above the ball: it rises from the ball, cycles through four bright
// colours and hides itself a few seconds later (counted in real time).
#pragma once

#include "engine/scene/component.h"
#include "engine/time/sequence.h"

class CheckPointText : public eng::Component {
  public:
    eng::Vec3 position;           // local position the text rises to
    float animationSpeed = 0.5f;  // seconds of the rise
    float remainTime = 4;         // real seconds until the text hides itself
    eng::Rgba color1{0, 1, 0, 1};
    eng::Rgba color2{1, 1, 0, 1};
    eng::Rgba color3{1, 0, 0, 1};
    eng::Rgba color4{0, 1, 1, 1};

    // Shows "CheckPoint!" and "n/total" below it.
    void DisplayCheckPointText(int checkPointNum, int totalCheckPointNum);

  private:
    eng::Sequence ColorCycle();
    eng::SequenceHandle colorCycle_;
};
