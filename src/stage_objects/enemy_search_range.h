// The search range of a chasing enemy: a trigger area on a child of the enemy body. When the
// player comes in, the body turns dynamic and flies straight at the player, blinking between two
// red sprites; when the player leaves, it freezes where it is, yellow and static. After the
// player's death the body is put back at its home.
//
// A chaser never homes in on a ball that cannot act yet: while play is closed (the stage's start,
// a death and its respawn) and for `respawnGrace` seconds after the ball comes back, it waits
// where it is, yellow, so a ball standing on its checkpoint has time to aim and go. The grace
// is the body's (Enemy::respawnGrace), set by the stage on its chasers.
//
// The range drives its parent: it moves the parent's body, sets the parent's sprite and
// remembers the parent's home.
#pragma once

#include "core/stage_manager.h"
#include "engine/physics/body_components.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/component.h"
#include "engine/scene/registry.h"

class Enemy_SearchRange : public eng::Component {
  public:
    bool stoking = false;                // chasing the player
    eng::ObjectRef playerTr;             // the object "Player", taken on start
    eng::Transform* parentTr = nullptr;  // the enemy body's transform; empty until start
    eng::Vec3 moveDirection;             // last frame's unit vector towards the player
    eng::Vec3 defaultPos;                // the body's world position on start: home
    eng::Ref<eng::SpriteRenderer> parentSpriteRenderer;
    float speed = 1;                       // chase speed, world units per second
    eng::AssetPath yellowEnemy;            // resting
    eng::AssetPath redEnemy1;              // chasing, first picture
    eng::AssetPath redEnemy2;              // chasing, second picture
    eng::Ref<eng::Rigidbody2D> rigidbody;  // the body's
    float flashTime = 0.2f;                // period of the red blinking, seconds of scaled time
    bool flash = false;                    // phase of the blinking
    float timer = 0;                       // blinking timer
    float respawnGrace = 0;                // the body's Enemy's, taken on start
    float graceLeft = 0;                   // what is left of that wait

    // Puts the body back at home, leaving its state as it is. Public only so that the delayed
    // call by name can reach it.
    void GoToDefaultPosition();

    void start() override;
    void onEnable() override;
    void update() override;
    void onTriggerEnter(const eng::Contact& contact) override;
    void onTriggerExit(const eng::Contact& contact) override;

  private:
    // Whether a chase may move now; counts the grace after a respawn down.
    bool MayChase();
    bool waiting_ = false;  // a chase held back: shown resting
    eng::Ref<StageManager> stage_;
};
