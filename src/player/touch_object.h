// The ball's impact sensor: a trigger slightly larger than the ball that measures the ball's
// speed every frame. Meeting a breakable block, the boss or the goal at breaking speed breaks
// the block (locked ones also spend keys), hits the boss, or ends the stage. A hit too slow on
// the goal or a lock gets a cue instead (a bump and a "もっと はやく！" rising from the spot), once
// per approach: the ball must go some way off before the same thing cues again.
#pragma once

#include <vector>

#include "engine/physics/body_components.h"
#include "engine/scene/component.h"
#include "engine/scene/registry.h"

class CameraMove;

class TouchObject : public eng::Component {
  public:
    eng::Ref<CameraMove> cameraMove;       // for the shake; "Main Camera"'s when not linked
    float breakingSpeed = 1;               // at or above this speed an impact breaks things
    float currentSpeed = 0;                // the ball's speed, refreshed every frame
    eng::Ref<eng::Rigidbody2D> rigidbody;  // the ball's body
    eng::TemplateRef slowHitCue;           // the words spawned at a slow hit on a speed gate
    float cueRearmDistance = 5;            // how far the ball must go off before a new cue

    // A short buzz of the device, called by name 0.1 s after a break.
    void Vibrate();

    void start() override;
    void update() override;
    void onTriggerEnter(const eng::Contact& c) override;

  private:
    // Last frame's speed, or the speed the ball has now if that is higher: a ball launched
    // right beside a block meets it in the first step of its flight, before any frame measured
    // the launch.
    bool FastEnough() const;
    void HitBlock(eng::GameObject& block);
    void HitBoss(eng::GameObject& boss);
    void HitGoal(eng::GameObject& goal);
    // A speed gate (the goal, a lock) met too slowly: the cue, unless this approach had it.
    void SlowHit(eng::GameObject& gate);
    void RearmCues();
    void Break(eng::GameObject& target, float shakeMagnitude);
    void SpawnEffect(const eng::TemplateRef& effect, const eng::GameObject& at);
    CameraMove& Camera();

    std::vector<eng::ObjectRef> cued_;  // gates cued on the present approach
};
