/*
 * Scales a bar by the impact sensor's speed each frame. The sensor is looked up at start unless
 * the scene linked one, and every update relies on it.
 */
#include "player/speed_gauge.h"

#include "core/scene_names.h"
#include "engine/scene/registry.h"
#include "engine/scene/world.h"
#include "player/touch_object.h"

void SpeedGauge::start() {
    rectTr = getComponent<eng::RectTransform>();
    gaugeImage = getComponent<eng::Image>();
    scale = {1, 0, 1};
    if (!touchObject.get())
        touchObject = find(names::object::Player)->getComponentInChildren<TouchObject>();
}

void SpeedGauge::update() {
    const TouchObject& sensor = *touchObject;
    // With the defaults, a speed of 30 fills (30 - 10) / (50 - 10) = 0.5 of the bar. maxSpeed must
    // differ from underLine, or the divisor is zero.
    speedRate = eng::clamp01((sensor.currentSpeed - underLine) / (maxSpeed - underLine));
    scale.y = speedRate;
    transform().localScale = scale;
    // The same comparison that decides breaking.
    gaugeImage->color = sensor.currentSpeed >= sensor.breakingSpeed ? color1 : color2;
}

ENG_REGISTER(SpeedGauge, t) {
    t.field("touchObject", &SpeedGauge::touchObject)
        .field("maxSpeed", &SpeedGauge::maxSpeed)
        .field("underLine", &SpeedGauge::underLine)
        .field("color1", &SpeedGauge::color1)
        .field("color2", &SpeedGauge::color2);
}
