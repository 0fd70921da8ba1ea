// The parameters of one stage, on the object "StageData" of its layout scene: which stage it
// is, its time limit and what each coin is worth. The stage flow copies them at each start.
#pragma once

#include "engine/scene/component.h"

class StageData : public eng::Component {
  public:
    int stageNum = 0;            // 1 to 5
    int timeLimit = 0;           // seconds; the time score counts what is left of it
    float coinScoreRate = 0.1f;  // score per coin
};
