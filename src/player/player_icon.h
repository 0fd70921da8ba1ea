// The ball's visible sprite. It shrinks as the charge grows and springs back on release, faces
// the launch direction while aiming, drives the animation parameters (in the air, charging, the
// mode set at the first launch) and flickers between two colours in a thunder zone.
#pragma once

#include "engine/animation/animator.h"
#include "engine/physics/body_components.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/component.h"

class MoveController;

class PlayerIcon : public eng::Component {
  public:
    eng::Vec3 defaultScale{8, 8, 1};  // full size
    eng::Vec3 currentScale{8, 8, 1};  // last applied
    eng::Ref<eng::Animator> animator;
    eng::Ref<eng::Rigidbody2D> rigidbody;
    eng::Ref<eng::SpriteRenderer> spriteRenderer;
    eng::Vec3 mouseDirection;  // the drag, in launch orientation
    bool onAir = false;        // flying since a launch
    bool charge = false;       // copy of the launch controller's isCharging
    float shrinkRate = 0.5f;   // share of the size lost at full charge
    eng::Rgba thunderColor1{0, 0, 0, 0};
    eng::Rgba thunderColor2{0, 0, 0, 0};
    float time = 0;  // thunder flicker clock
    eng::Ref<MoveController> moveController;

    // Full size at once, so that a respawned ball shows up whole.
    void Expantion();

    void update() override;
    void fixedUpdate() override { ++stepsSinceLaunch_; }

  private:
    void SizeAndFacing(bool playable);
    void AnimationState(bool playable);
    void Tint();

    // The launch force acts in the next physics step; until one has run the ball is still at
    // its charging drift and must not count as having come to rest.
    int stepsSinceLaunch_ = 0;
};
