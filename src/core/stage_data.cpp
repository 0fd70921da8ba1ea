// How a stage layout configures its StageData.
#include "core/stage_data.h"

#include "engine/scene/registry.h"

ENG_REGISTER(StageData, t) {
    t.field("stageNum", &StageData::stageNum)
        .field("timeLimit", &StageData::timeLimit)
        .field("coinScoreRate", &StageData::coinScoreRate);
}
