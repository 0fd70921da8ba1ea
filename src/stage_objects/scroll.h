// Scenery that drifts along x (or y) `scrollSpeed` per frame, paused or not, and once it reaches
// `endPos` on that axis is replaced by a fresh copy of itself at `startPos`, so that it loops
// for ever (clouds, distant hills).
#pragma once

#include "engine/scene/component.h"

class Scroll : public eng::Component {
  public:
    float scrollSpeed = 1;         // distance per frame
    bool verticalScroll = false;   // along y instead of x
    eng::Vec3 startPos;            // world position of the replacing copy
    eng::Vec3 endPos;              // replaced once its position reaches this on the scroll axis
    eng::Transform* tr = nullptr;  // own transform
    eng::Vec3 move;                // the step per frame

    void start() override;
    void update() override;
};
