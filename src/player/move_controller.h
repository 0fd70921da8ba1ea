// The launch controller of the player character. The user never steers the ball: a press
// charges a launch (the ball hangs almost still), the release pushes it along the drag (or
// against it, in pull mode) with a force of the charged speed, and a press in flight is the
// brake. The same component reacts to what the ball's body touches: pickups, checkpoints, gusts
// and the sea, thunder and space zones (move_controller_contacts.cpp).
#pragma once

#include "engine/audio/audio_source.h"
#include "engine/physics/body_components.h"
#include "engine/render/particle_system.h"
#include "engine/scene/component.h"
#include "engine/scene/registry.h"
#include "player/launch_aim.h"

class MoveController : public eng::Component {
  public:
    // --- Configured in the scene (defaults before configuration) ------------------------------
    float speed = 0;         // the charged launch speed; grows while the pointer is held
    float speedMax = 2000;   // cap of speed
    float chargeSpeed = 50;  // added each held frame outside thunder zones
    eng::Vec3 mousePos;      // pointer position of the current held frame, pixels
    eng::ObjectRef arrow;    // points along the launch direction while charging
    bool isCharging = false;
    eng::Vec3 chargeStartPos;                    // pointer position where the charge began, pixels
    eng::Ref<eng::ParticleSystem> chargeEffect;  // sparks around the ball while charging
    eng::ObjectRef touchEffect;                  // marker at the press point (interface element)
    bool inSea = false;
    eng::TemplateRef seaEffect;   // splash spawned on entering or leaving the sea fast
    eng::ObjectRef bubbleEffect;  // bubbles shown while inside the sea
    eng::TemplateRef moveBabble;  // bubble burst spawned at a launch inside the sea
    bool inThunder = false;
    float thunderChargeSpeed = 400;  // added each held frame inside a thunder zone
    bool inSpace = false;
    float spaceGravityRate = 0.5f;            // factor on gravity inside a space zone
    float gravity = 4;                        // gravity scale while the pointer is not held
    float gravity_inCharge = 1;               // gravity scale, and sinking speed, while charging
    eng::Vec3 furyoku{0, 1, 0};               // buoyancy force in the sea
    eng::Vec3 seaForce;                       // last computed sea drag
    float seaForceRate = 1;                   // sea drag factor
    eng::Vec3 defaultRespawnPos;              // the stage's start position, used by a full restart
    eng::Vec3 checkPoint;                     // where a respawn puts the player
    eng::ObjectRef checkPointText;            // the "CheckPoint!" text, normally hidden
    eng::Ref<eng::AudioSource> se_bound;      // bounce
    eng::Ref<eng::AudioSource> se_charge;     // charging hum (looped)
    eng::Ref<eng::AudioSource> se_jump;       // launch
    eng::Ref<eng::AudioSource> se_intosea;    // splash
    eng::Ref<eng::AudioSource> se_sea;        // underwater murmur (looped)
    eng::Ref<eng::AudioSource> se_chargeMax;  // full charge
    eng::Ref<eng::AudioSource> se_wind;       // a gust caught

    // --- Internal state ------------------------------------------------------------------------
    eng::Vec3 moveDirection;  // unit launch direction in the x-y plane, or zero
    eng::Quat defaultRotation;
    bool chargeMax = false;  // the full-charge sound has played for this charge
    eng::Ref<eng::AudioLowPassFilter> bgm_lowpass;  // the music's filter, found at start
    float chargePitch_Low = 0.5f;                   // pitch of the charging hum at no charge
    float chargePitch_Hight = 1.7f;                 // pitch added at full charge
    eng::Ref<eng::Rigidbody2D> rigidbody;

    // The aim of keys, gamepad and one-switch play (player/launch_aim.h).
    LaunchAim aim;

    // A key's or gamepad's action (not the pointer) holds the charge.
    bool HeldByAction() const { return heldByAction_; }

    // The charge as a fraction of the cap, 0..1.
    float GetChargeRate() const { return speed / speedMax; }
    // Cancels any charge: no launch, the arrow and the touch marker hide.
    void Dead();
    // Puts the player at its current respawn position.
    void GoToCheckPoint();
    // Freezes the player where it is (no velocity, no gravity).
    void Stop();
    // Gives the player gravity again when the stage becomes playable.
    void MoveStart();
    // The velocity the last charging step left the ball with: the slow sink in the air, nothing
    // where the ground holds it. Until a charging step has run, the sink the hold sets.
    eng::Vec2 ChargeSinkVelocity() const;

    void start() override;
    void fixedUpdate() override;
    void update() override;
    void onTriggerEnter(const eng::Contact& c) override;
    void onTriggerStay(const eng::Contact& c) override;
    void onTriggerExit(const eng::Contact& c) override;
    void onCollisionEnter(const eng::Contact& c) override;

  private:
    // What holds the charge: the pointer (as a drag, or as the switch in one-switch play), or
    // an action of keys or gamepad.
    struct Hold {
        bool held = false, released = false, cancelled = false;
    };
    Hold TakeHold(const eng::Input& in);
    // The place the charge's drag is at this frame, pixels (the pointer, or the aim made a drag).
    eng::Vec2 DragPoint(const eng::Input& in) const;
    // In one-switch play the arrow shows the sweep while no charge is under way.
    void ShowSweep();
    bool heldByAction_ = false;
    eng::Action holdingAction_ = eng::Action::Press;
    bool oneSwitch_ = false;  // read once a frame
    eng::Vec2 lockedAim_;     // one-switch: the sweep's direction at the press

    void Launch();
    // What a release clears, launch or not.
    void EndCharge();
    void ChargeStep();
    int stepsSinceUpdate_ = 0;  // physics steps since the last update
    eng::Vec2 sink_;            // the velocity the last charging step left
    bool sinkKnown_ = false;
    // The hold of a charge, set anew before every physics step: the ball hangs still in space and
    // sinks slowly elsewhere, whatever its speed before the press.
    void HoldForCharge();
    // Free flight's gravity for the zone the ball is in.
    float FlightGravityScale() const { return inSpace ? gravity * spaceGravityRate : gravity; }
    void SetMoveDirection();
    void Move();
    void ArrowLookMoveDirection();

    // Contact handlers (move_controller_contacts.cpp).
    bool IsOwnBody(const eng::Contact& c) const;
    void ReachCheckPoint(eng::GameObject& checkPointObject);
    void TakeKey(eng::GameObject& key);
    void CatchWind(eng::GameObject& gust);
    void EnterSea();
    void ExitSea();
    void SplashIfFast();
};
