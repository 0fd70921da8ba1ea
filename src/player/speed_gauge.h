// The speed gauge of the HUD: a bar from an under line to a top speed, coloured when the ball is
// fast enough to break things, so the user knows an impact now would break.
#pragma once

#include "engine/scene/component.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

class TouchObject;

class SpeedGauge : public eng::Component {
  public:
    eng::Ref<eng::RectTransform> rectTr;
    eng::Ref<TouchObject> touchObject;  // the ball's impact sensor; "Player"'s when not linked
    float maxSpeed = 50;                // full bar
    float underLine = 10;               // empty bar
    float speedRate = 0;
    eng::Vec3 scale{1, 0, 1};  // y is the fill
    eng::Ref<eng::Image> gaugeImage;
    eng::Rgba color1{0, 0, 0, 0};  // fast enough to break things
    eng::Rgba color2{0, 0, 0, 0};  // otherwise

    void start() override;
    void update() override;
};
