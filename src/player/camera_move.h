// The follow camera. (Skeleton: what the stage flow, impacts and the boss use.)
#pragma once

#include "engine/component.h"

class CameraMove : public eng::Component {
public:
    bool cameraStop = false;  // true: the camera no longer follows

    void Shake(float duration, float magnitude);
};
