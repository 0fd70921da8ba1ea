// Scenery that goes back and forth along one axis of its own, `speed` per frame, turning once
// it is `moveRange` (measured in the world on x or y) away from home. It moves only while the
// stage is playable. A horizontal one can mirror its sprite while it heads towards +x.
#pragma once

#include "engine/render/sprite_renderer.h"
#include "engine/scene/component.h"
#include "engine/scene/registry.h"

class Repetition : public eng::Component {
  public:
    enum class MoveType { vertical, horizontal };

    MoveType moveType = MoveType::vertical;  // vertical moves along y, horizontal along x
    float speed = 1;                         // distance per frame
    float moveRange = 1;                     // distance from home at which it turns
    float offSet = 0;                        // displacement along the axis applied on start
    bool flip = false;                       // mirror the sprite with the direction
    eng::Ref<eng::SpriteRenderer> sr;        // own sprite, taken on start when flip is on
    eng::Vec3 defaultPos;                    // world position on start, before the offset
    eng::Vec3 move;                          // the last step
    bool goOn = true;                        // heading towards the positive end of the axis
    eng::Transform* tr = nullptr;            // own transform

    void start() override;
    void update() override;
};

ENG_ENUM(Repetition::MoveType, {"vertical", "horizontal"});
