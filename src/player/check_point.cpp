#include "player/check_point.h"

#include "engine/registry.h"

ENG_REGISTER(CheckPoint, t) {
    t.field("checkPointNum", &CheckPoint::checkPointNum)
        .field("totalCheckPointNum", &CheckPoint::totalCheckPointNum);
}
