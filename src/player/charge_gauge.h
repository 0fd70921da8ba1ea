// The charge gauge of the HUD: a bar whose height is the launch charge, flashing white when the
// charge is full. The image's pivot decides where it grows from.
#pragma once

#include "engine/scene/component.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

class MoveController;

class ChargeGauge : public eng::Component {
  public:
    eng::Ref<eng::RectTransform> rectTr;
    eng::Ref<MoveController> moveController;  // the ball's; "Player"'s when not linked
    float chargeRate = 0;
    eng::Vec3 scale{1, 0, 1};  // y is the fill
    eng::Rgba normalBlue{0, 0, 0, 0};
    eng::Rgba whiteBlue{0, 0, 0, 0};  // the flash of a full bar
    eng::Ref<eng::Image> gauge;
    float time = 0;  // flash clock

    void start() override;
    void update() override;
};
