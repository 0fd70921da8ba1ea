/*
 * Registers the checkpoint's two numbers as fields; nothing runs here.
 */
#include "player/check_point.h"

#include "engine/scene/registry.h"

ENG_REGISTER(CheckPoint, t) {
    t.field("checkPointNum", &CheckPoint::checkPointNum)
        .field("totalCheckPointNum", &CheckPoint::totalCheckPointNum);
}
