// A background layer that moves with a share of the ball's movement, so that against the
// following camera it drifts back slower than the course: a far-away layer.
#pragma once

#include "engine/scene/component.h"

class BackGround : public eng::Component {
  public:
    float moveRate = 0.1f;  // the layer's share of the ball's movement

    eng::ObjectRef playerTr;  // the ball ("Player"), whose transform is followed
    eng::Vec3 backgroundPos;  // last computed position
    eng::Vec3 offset;         // the layer's start offset from the ball (x, y)

    void start() override;
    void update() override;
};
