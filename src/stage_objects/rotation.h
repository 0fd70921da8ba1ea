// Scenery that turns steadily about the view axis, `speed` degrees per frame, clockwise
// (`right`) or counter-clockwise (`left`), while the stage is playable.
#pragma once

#include "engine/scene/component.h"
#include "engine/scene/registry.h"

class Rotation : public eng::Component {
  public:
    enum class MoveType { right, left };

    MoveType moveType = MoveType::right;  // right turns clockwise, left counter-clockwise
    float speed = 1;                      // degrees per frame
    eng::Vec3 rotation;                   // the last step, degrees about x, y, z
    eng::Transform* tr = nullptr;         // own transform

    void start() override;
    void update() override;
};

ENG_ENUM(Rotation::MoveType, {"right", "left"});
