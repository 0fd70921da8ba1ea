/*
 * Drives the ball's sprite from the launch controller's state once per frame: scale and facing
 * follow the charge, the animator follows presses, releases and speed, and the colour follows the
 * thunder flag. While the stage is not playable, scale, facing and flight state freeze, but the
 * charge copy and the tint go on. Physics steps counted in fixedUpdate() tell a fresh launch from
 * a ball at rest.
 */
#include "player/player_icon.h"

#include "core/assists.h"
#include "core/scene_names.h"
#include "core/stage_manager.h"
#include "engine/scene/registry.h"
#include "engine/scene/world.h"
#include "player/move_controller.h"
#include "player/operation_type.h"

namespace {
// Below this speed a flying ball counts as having come to rest.
constexpr float kRestSpeed = 2;
constexpr float kFlickerHalf = 0.1f;  // seconds of each thunder colour
}  // namespace

void PlayerIcon::update() {
    const bool playable = StageManager::Instance()->isPlayable;
    SizeAndFacing(playable);
    AnimationState(playable);
    charge = moveController->isCharging;
    animator->setBool(names::param::Charge, charge);
    Tint();
}

void PlayerIcon::SizeAndFacing(bool playable) {
    if (!playable) return;  // suspended: size and facing stay as they are
    // With neither the input nor an action holding, the sprite returns to full size and keeps its
    // last facing.
    if (!eng::input().held() && !moveController->HeldByAction()) {
        Expantion();
        return;
    }
    const MoveController& mc = *moveController;
    // Flat shrinking: the depth keeps its full-size value.
    const float k = 1 - shrinkRate * mc.GetChargeRate();
    // With shrinkRate 0.5, a charge rate of 1 gives k = 0.5, so a scale of 8 by 8 becomes 4 by 4.
    currentScale = {defaultScale.x * k, defaultScale.y * k, defaultScale.z};
    transform().localScale = currentScale;
    mouseDirection = mc.mousePos - mc.chargeStartPos;
    if (IsPullOperation()) mouseDirection = -mouseDirection;
    spriteRenderer->flipX = mouseDirection.x < 0;
}

void PlayerIcon::AnimationState(bool playable) {
    if (!playable) return;
    const eng::Input& in = eng::input();
    if (in.pressed()) {
        onAir = false;
        animator->setBool(names::param::OnAir, false);
    } else if (in.released()) {
        animator->setFloat(names::param::Mode, 1);
        onAir = true;
        stepsSinceLaunch_ = 0;
        animator->setBool(names::param::OnAir, true);
    } else if (onAir && stepsSinceLaunch_ > 0 && rigidbody->velocity().length() < kRestSpeed) {
        onAir = false;
        animator->setBool(names::param::OnAir, false);
    }
}

void PlayerIcon::Tint() {
    if (!moveController->inThunder) {
        spriteRenderer->color = eng::Rgba::white();
        return;
    }
    // The clock stands still outside thunder, so the flicker resumes where it stopped. With 0.06 s
    // frames it reads 0.06 (first colour), 0.12 and 0.18 (second), then 0.24, which restarts it
    // with the second colour still showing.
    time += eng::time().deltaTime();
    if (assists::ReducedFlashing()) {
        spriteRenderer->color = thunderColor1;  // a steady thunder colour; the clock runs on
        if (time >= 2 * kFlickerHalf) time = 0;
    } else if (time < kFlickerHalf)
        spriteRenderer->color = thunderColor1;
    else if (time < 2 * kFlickerHalf)
        spriteRenderer->color = thunderColor2;
    else
        time = 0;  // this frame keeps the colour it has
}

void PlayerIcon::Expantion() {
    currentScale = defaultScale;
    transform().localScale = currentScale;
}

ENG_REGISTER(PlayerIcon, t) {
    t.field("animator", &PlayerIcon::animator)
        .field("rigidbody", &PlayerIcon::rigidbody)
        .field("spriteRenderer", &PlayerIcon::spriteRenderer)
        .field("thunderColor1", &PlayerIcon::thunderColor1)
        .field("thunderColor2", &PlayerIcon::thunderColor2)
        .field("moveController", &PlayerIcon::moveController);
    t.op("Expantion", &PlayerIcon::Expantion);
}
