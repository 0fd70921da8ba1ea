// The follow camera. Each physics step it chases a point: in free flight a little ahead of the
// ball along its velocity (catching up faster vertically), while the user aims towards the
// launch direction, further the longer the drag and the higher the charge. It also carries the
// shake of impacts.
#pragma once

#include "engine/physics/body_components.h"
#include "engine/scene/component.h"
#include "engine/scene/registry.h"
#include "engine/time/sequence.h"

class MoveController;

class CameraMove : public eng::Component {
  public:
    // --- Configured in the scene ----------------------------------------------------------------
    eng::ObjectRef player;          // the ball; "Player" when not linked
    eng::Vec3 shakeOffset;          // current shake displacement
    float cameraSpeed = 0.1f;       // share of the remaining distance covered per physics step
    bool cameraStop = false;        // true: the camera no longer follows (set at the goal)
    float velocityMoveRate = 0.1f;  // lead ahead of the ball, seconds of velocity
    float cameraMoveRange = 600;    // cap of the aiming lead at full charge, pixels scaled
    float cameraMoveSpeed = 1.2f;   // factor on the drag for the aiming lead

    // --- Internal state
    // -----------------------------------------------------------------------------
    eng::Ref<MoveController> moveController;
    eng::Vec3 cameraOffset;  // camera minus ball at start
    eng::Vec3 currentPos;    // the point chased in this step
    eng::Vec3 moveDir;       // remaining distance to it, weighted
    eng::Vec3 mousePos;
    eng::Vec3 moveDirection;  // aiming lead, pixels scaled
    eng::Ref<eng::Rigidbody2D> playerRb;
    float currentCameraMoveRange = 0;

    // Jitters the camera for `duration` seconds by up to `magnitude` world units.
    void Shake(float duration, float magnitude);

    void start() override;
    void fixedUpdate() override;

  private:
    void Aim();
    void Follow();
    eng::Sequence ShakeSequence(float duration, float magnitude);
};
