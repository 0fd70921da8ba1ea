#include "player/camera_move.h"

#include "engine/registry.h"

void CameraMove::Shake(float, float) {}

ENG_REGISTER(CameraMove, t) { t.field("cameraStop", &CameraMove::cameraStop); }
