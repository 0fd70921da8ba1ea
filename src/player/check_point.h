// A checkpoint in a stage: a trigger the ball passes to make it its respawn point. The two
// numbers are shown in the "CheckPoint!" text (checkpoint 2 of 5 shows 2/5).
#pragma once

#include "engine/scene/component.h"

class CheckPoint : public eng::Component {
  public:
    int checkPointNum = 0;       // this checkpoint's number
    int totalCheckPointNum = 0;  // how many the stage has
};
