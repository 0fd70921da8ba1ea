#include "player/charge_gauge.h"

#include "core/assists.h"
#include "core/scene_names.h"
#include "engine/scene/registry.h"
#include "engine/scene/world.h"
#include "player/move_controller.h"

namespace {
constexpr float kFlashHalf = 0.05f;  // seconds of each colour of the full bar's flash
}

void ChargeGauge::start() {
    rectTr = getComponent<eng::RectTransform>();
    gauge = getComponent<eng::Image>();
    scale = {1, 0, 1};
    if (!moveController.get())
        moveController = find(names::object::Player)->getComponent<MoveController>();
}

void ChargeGauge::update() {
    chargeRate = moveController->GetChargeRate();
    scale.y = chargeRate;
    transform().localScale = scale;
    if (chargeRate < 1) {
        gauge->color = normalBlue;  // the flash clock keeps its phase for the next full bar
        return;
    }
    time += eng::time().deltaTime();
    if (assists::ReducedFlashing()) {
        gauge->color = whiteBlue;  // a full bar held in its highlight; the clock runs on
        if (time >= 2 * kFlashHalf) time = 0;
    } else if (time < kFlashHalf) {
        gauge->color = normalBlue;
    } else if (time < 2 * kFlashHalf) {
        gauge->color = whiteBlue;
    } else {
        time = 0;
        gauge->color = normalBlue;
    }
}

ENG_REGISTER(ChargeGauge, t) {
    t.field("moveController", &ChargeGauge::moveController)
        .field("normalBlue", &ChargeGauge::normalBlue)
        .field("whiteBlue", &ChargeGauge::whiteBlue);
}
