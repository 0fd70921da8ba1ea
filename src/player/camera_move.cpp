#include "player/camera_move.h"

#include "core/assists.h"
#include "core/scene_names.h"
#include "core/stage_manager.h"
#include "engine/base/random.h"
#include "engine/scene/world.h"
#include "player/move_controller.h"
#include "player/operation_type.h"

namespace {
// Pixels of aiming lead per world unit.
constexpr float kPixelsPerLeadUnit = 120;
// The vertical chase is this much quicker than the horizontal one.
constexpr float kVerticalCatchUp = 1.4f;
}  // namespace

void CameraMove::start() {
    if (!player.get()) player = find(names::object::Player);
    moveController = player->getComponent<MoveController>();
    playerRb = player->getComponent<eng::Rigidbody2D>();
    cameraOffset = transform().position() - player->transform.position();
    shakeOffset = {};
}

void CameraMove::fixedUpdate() {
    auto stage = StageManager::Instance();
    if (stage->cameraMode) return;  // the free camera view is open: nothing moves
    if ((eng::input().held() || moveController->HeldByAction()) && stage->isPlayable)
        Aim();
    else
        Follow();
}

void CameraMove::Aim() {
    const MoveController& mc = *moveController;
    mousePos = mc.mousePos;
    moveDirection = (mousePos - mc.chargeStartPos) * cameraMoveSpeed;
    // In pull operation the launch goes against the drag, so the lead is turned round to match.
    if (IsPullOperation()) moveDirection = -moveDirection;
    // At half of `speedMax`, a range of 600 gives a cap of 300, which is 2.5 world units of lead.
    // A longer drag is scaled down to the cap and keeps its direction.
    currentCameraMoveRange = cameraMoveRange * (mc.speed / mc.speedMax);
    const float length = moveDirection.length();
    if (length > currentCameraMoveRange)
        moveDirection =
            length > 0 ? moveDirection * (currentCameraMoveRange / length) : eng::Vec3{};
    const eng::Vec3 cam = transform().position();
    currentPos = player->transform.position() + moveDirection / kPixelsPerLeadUnit;
    moveDir = currentPos - cam;
    // The target has the ball's depth here, so z is dropped to keep the camera at its own.
    // Follow() needs no such step, as `cameraOffset` includes the depth.
    moveDir.z = 0;
    shakeOffset = {};  // a shake has no effect while the user aims
    transform().setPosition(cam + moveDir * cameraSpeed + shakeOffset);
}

void CameraMove::Follow() {
    if (cameraStop) return;
    const eng::Vec2 v = playerRb->velocity();
    const eng::Vec3 cam = transform().position();
    currentPos =
        player->transform.position() + eng::Vec3{v.x, v.y, 0} * velocityMoveRate + cameraOffset;
    const eng::Vec3 d = currentPos - cam;
    // With a `cameraSpeed` of 0.1, a step closes 10% of the horizontal gap and 14% of the vertical
    // one.
    moveDir = {d.x, d.y * kVerticalCatchUp, d.z};
    transform().setPosition(cam + moveDir * cameraSpeed + shakeOffset);
}

void CameraMove::Shake(float duration, float magnitude) {
    startSequence(ShakeSequence(duration, magnitude));
}

eng::Sequence CameraMove::ShakeSequence(float duration, float magnitude) {
    float elapsed = 0;
    eng::Random& random = eng::Random::global();
    // The comfort setting scales the reach only: the same numbers are drawn at any setting,
    // so what else draws them later gets the same ones.
    magnitude *= assists::ShakeScale();
    while (elapsed < duration) {
        const float r1 = random.range(-1.0f, 1.0f);
        const float r2 = random.range(-1.0f, 1.0f);
        shakeOffset = {r1 * magnitude, r2 * magnitude, 0};
        elapsed += eng::time().frameDeltaTime;  // a frame's time, even when started in a step
        co_await eng::nextFrame();
    }
    shakeOffset = {};
}

ENG_REGISTER(CameraMove, t) {
    t.field("player", &CameraMove::player)
        .field("shakeOffset", &CameraMove::shakeOffset)
        .field("cameraSpeed", &CameraMove::cameraSpeed)
        .field("cameraStop", &CameraMove::cameraStop)
        .field("velocityMoveRate", &CameraMove::velocityMoveRate)
        .field("cameraMoveRange", &CameraMove::cameraMoveRange)
        .field("cameraMoveSpeed", &CameraMove::cameraMoveSpeed);
}
