// The launch itself: charging while the pointer is held, launching on release, the gravity
// rules of free flight, charging and space, and the calls the stage flow makes.
#include "player/move_controller.h"

#include <cmath>

#include "core/scene_names.h"
#include "core/stage_manager.h"
#include "engine/base/log.h"
#include "engine/scene/world.h"
#include "player/one_switch.h"
#include "player/operation_type.h"

namespace {

// A drag shorter than this (pixels) launches nothing: a tap is only the brake.
constexpr float kDeadZonePixels = 5;
// A bubble burst vanishes after this long.
constexpr float kBubbleLifetime = 2;
constexpr const char* kTouchEffectName = "TouchEffect";
// Where an aim's drag starts on the screen: its middle (pixels, y up).
constexpr eng::Vec2 kAimFrom{640, 360};

}  // namespace

void MoveController::start() {
    rigidbody = getComponent<eng::Rigidbody2D>();
    defaultRotation = transform().rotation();
    bgm_lowpass = find(names::object::BGM)->getComponent<eng::AudioLowPassFilter>();
    // The press marker lives in the game's interface, outside the player's own template; a
    // scene that does not link it gets the one named "TouchEffect", hidden until a press.
    if (touchEffect.get() == nullptr) {
        touchEffect = find(kTouchEffectName);
        if (touchEffect) touchEffect->setActive(false);
    }
}

// Every physics step while play is open: a charge holds the ball, a flight has the gravity of
// the zone the ball is in, so a zone entered between two frames pulls from the next step on.
void MoveController::fixedUpdate() {
    ++stepsSinceUpdate_;
    if (!StageManager::Instance()->isPlayable) return;
    if (isCharging)
        HoldForCharge();
    else
        rigidbody->setGravityScale(FlightGravityScale());
}

void MoveController::HoldForCharge() {
    if (inSpace) {
        rigidbody->setVelocity({0, 0});
        rigidbody->setGravityScale(0);
    } else {
        rigidbody->setVelocity({0, -gravity_inCharge});
        rigidbody->setGravityScale(gravity_inCharge);
    }
}

eng::Vec2 MoveController::ChargeSinkVelocity() const {
    if (sinkKnown_) return sink_;
    return inSpace ? eng::Vec2{} : eng::Vec2{0, -gravity_inCharge};
}

void MoveController::update() {
    if (!StageManager::Instance()->isPlayable) {
        Dead();
        return;
    }
    // What the steps since the last frame made of the charge's hold, before it is set again.
    const bool stepped = stepsSinceUpdate_ > 0;
    stepsSinceUpdate_ = 0;
    if (isCharging && stepped) {
        sink_ = rigidbody->velocity();
        sinkKnown_ = true;
    }
    eng::Input& in = eng::input();
    in.claimActions();  // the keys launch here, they press no button
    oneSwitch_ = OneSwitchOn();
    if (!oneSwitch_) aim.turn(in);
    const Hold hold = TakeHold(in);
    if (hold.released) Launch();
    // A press lost without a release (the window lost focus, the gamepad went) launches nothing.
    if (hold.cancelled) {
        if (isCharging) eng::log::debug("player: charge cancelled");
        EndCharge();
    }
    if (!hold.held) {
        heldByAction_ = false;
        if (oneSwitch_) {
            aim.sweep();
            ShowSweep();
        }
        rigidbody->setGravityScale(FlightGravityScale());
        return;
    }
    ChargeStep();
}

MoveController::Hold MoveController::TakeHold(const eng::Input& in) {
    // The pointer holds unless an action took the charge: a drag plays as it always has.
    if (!heldByAction_ && !in.held() && !in.released() && !in.pointer().cancelled) {
        // Any key or button is the switch in one-switch play; otherwise the press action.
        for (int i = 0; i < eng::kActionCount; ++i) {
            const auto a = static_cast<eng::Action>(i);
            if ((a == eng::Action::Press || oneSwitch_) && in.action(a).held) {
                heldByAction_ = true;
                holdingAction_ = a;
                break;
            }
        }
    }
    if (heldByAction_) {
        const eng::ActionState& s = in.action(holdingAction_);
        return {s.held, s.released, s.cancelled};
    }
    return {in.held(), in.released(), in.pointer().cancelled};
}

eng::Vec2 MoveController::DragPoint(const eng::Input& in) const {
    if (oneSwitch_) return kAimFrom + lockedAim_ * LaunchAim::kDragPixels;
    if (heldByAction_) return kAimFrom + aim.direction() * LaunchAim::kDragPixels;
    return in.position();
}

void MoveController::ShowSweep() {
    eng::Vec3 d{aim.sweepDirection().x, aim.sweepDirection().y, 0};
    if (IsPullOperation()) d = -d;
    arrow->setActive(true);
    arrow->transform.setLocalEulerAngles({0, 0, std::atan2(d.y, d.x) * 57.29578f - 90});
}

void MoveController::Launch() {
    // The direction comes from the last held frame: no charge step runs in the release frame.
    SetMoveDirection();
    Move();
    se_jump->Play();
    if (isCharging) eng::log::debug("player: launched");
    EndCharge();
    if (inSea) {
        eng::ObjectRef burst = eng::world().instantiate(moveBabble, transform().position());
        if (burst) eng::world().destroy(*burst, kBubbleLifetime);
    }
}

void MoveController::EndCharge() {
    se_charge->Stop();
    chargeEffect->Stop();
    arrow->setActive(false);
    chargeMax = false;
    isCharging = false;
    speed = 0;
    se_charge->setVolume(0.5f);
    touchEffect->setActive(false);
    mousePos = {};
    chargeStartPos = {};
}

void MoveController::ChargeStep() {
    const eng::Input& in = eng::input();
    // Any spin picked up in flight is taken away while aiming.
    transform().setRotation(defaultRotation);
    if (!isCharging) {
        eng::log::debug("player: charge started");
        chargeMax = false;
        isCharging = true;
        se_charge->Play();
        chargeEffect->Play();
        arrow->setActive(true);
        lockedAim_ = aim.sweepDirection();  // one-switch: the press locks the sweep
        const bool dragged = !oneSwitch_ && !heldByAction_;
        const eng::Vec2 from = dragged ? in.position() : kAimFrom;
        chargeStartPos = {from.x, from.y, 0};
        // The marker shows where a finger pressed; an aim has no such place.
        touchEffect->setActive(dragged);
        touchEffect->transform.setPosition({from.x, from.y, 0});
        sinkKnown_ = false;
    }
    const eng::Vec2 pointer = DragPoint(in);
    // The press is the brake: a charging ball hangs in place (in space) or sinks slowly,
    // whatever its speed before the press. Every physics step of the charge holds it again.
    HoldForCharge();
    se_charge->setPitch(chargePitch_Low + chargePitch_Hight * GetChargeRate());
    mousePos = {pointer.x, pointer.y, 0};
    SetMoveDirection();
    ArrowLookMoveDirection();
    speed += inThunder ? thunderChargeSpeed : chargeSpeed;
    if (speed >= speedMax) {
        speed = speedMax;
        if (!chargeMax) {
            chargeMax = true;
            se_charge->setVolume(0.4f);
            se_chargeMax->Play();
        }
    }
}

void MoveController::SetMoveDirection() {
    eng::Vec3 d = mousePos - chargeStartPos;
    d.z = 0;
    if (IsPullOperation()) d = -d;
    const float length = d.length();
    moveDirection = length < kDeadZonePixels ? eng::Vec3{} : d / length;
}

void MoveController::Move() {
    // An ordinary force over the next physics step, on top of the slow charging drift.
    rigidbody->addForce(moveDirection.xy() * speed);
    speed = 0;
}

void MoveController::ArrowLookMoveDirection() {
    if (moveDirection.length() < 0.1f) {
        arrow->setActive(false);
        return;
    }
    arrow->setActive(true);
    // The arrow's picture points along its own +y axis.
    const float angle = std::atan2(moveDirection.y, moveDirection.x) * 57.29578f - 90;
    arrow->transform.setLocalEulerAngles({0, 0, angle});
}

void MoveController::Dead() {
    speed = 0;
    se_charge->Stop();
    isCharging = false;
    arrow->setActive(false);
    touchEffect->setActive(false);
}

void MoveController::GoToCheckPoint() {
    transform().setPosition(checkPoint);
}

void MoveController::Stop() {
    rigidbody->setVelocity({0, 0});
    rigidbody->setGravityScale(0);
}

void MoveController::MoveStart() {
    rigidbody->setGravityScale(1);
}

ENG_REGISTER(MoveController, t) {
    t.field("speed", &MoveController::speed)
        .field("speedMax", &MoveController::speedMax)
        .field("chargeSpeed", &MoveController::chargeSpeed)
        .field("mousePos", &MoveController::mousePos)
        .field("arrow", &MoveController::arrow)
        .field("isCharging", &MoveController::isCharging)
        .field("chargeStartPos", &MoveController::chargeStartPos)
        .field("chargeEffect", &MoveController::chargeEffect)
        .field("touchEffect", &MoveController::touchEffect)
        .field("inSea", &MoveController::inSea)
        .field("seaEffect", &MoveController::seaEffect)
        .field("bubbleEffect", &MoveController::bubbleEffect)
        .field("moveBabble", &MoveController::moveBabble)
        .field("inThunder", &MoveController::inThunder)
        .field("thunderChargeSpeed", &MoveController::thunderChargeSpeed)
        .field("inSpace", &MoveController::inSpace)
        .field("spaceGravityRate", &MoveController::spaceGravityRate)
        .field("gravity", &MoveController::gravity)
        .field("gravity_inCharge", &MoveController::gravity_inCharge)
        .field("furyoku", &MoveController::furyoku)
        .field("seaForce", &MoveController::seaForce)
        .field("seaForceRate", &MoveController::seaForceRate)
        .field("defaultRespawnPos", &MoveController::defaultRespawnPos)
        .field("checkPoint", &MoveController::checkPoint)
        .field("checkPointText", &MoveController::checkPointText)
        .field("se_bound", &MoveController::se_bound)
        .field("se_charge", &MoveController::se_charge)
        .field("se_jump", &MoveController::se_jump)
        .field("se_intosea", &MoveController::se_intosea)
        .field("se_sea", &MoveController::se_sea)
        .field("se_chargeMax", &MoveController::se_chargeMax)
        .field("se_wind", &MoveController::se_wind);
    t.op("MoveStart", &MoveController::MoveStart)
        .op("Stop", &MoveController::Stop)
        .op("Dead", &MoveController::Dead)
        .op("GoToCheckPoint", &MoveController::GoToCheckPoint);
}
