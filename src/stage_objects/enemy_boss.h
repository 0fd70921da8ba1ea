// The boss: it rests, yellow, at its home until the player comes into its arena (BossArea), then
// turns red and chases the player. The player's impact sensor decides the hits: it lowers HP,
// sets muteki and calls ScaleDown, or Dead on the last hit. After a hit the boss is invincible
// for mutekiTime seconds with its hit collider off. Dead runs ten bursts with crash sounds and
// camera shakes, leaves the drop item at home and switches the boss off for the rest of the stage.
#pragma once

#include "engine/physics/body_components.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/component.h"
#include "engine/scene/registry.h"
#include "player/camera_move.h"

class Enemy_Boss : public eng::Component {
  public:
    int defaultHP = 5;                             // hit points at start and after every reset
    int HP = 5;                                    // current hit points
    eng::Vec3 defaultScale{0, 0, 0};               // local scale at start and after every reset
    eng::Ref<eng::SpriteRenderer> spriteRenderer;  // own, taken on start
    eng::AssetPath yellowEnemy;                    // shown while resting
    eng::AssetPath redEnemy;                       // shown while attacking
    bool stoking = false;                          // chasing the player
    eng::ObjectRef playerTr;                       // the object "Player", taken on start
    eng::Transform* bossTr = nullptr;              // own transform; empty until start
    float speed = 1;                               // chase speed, world units per second
    eng::Vec3 defaultPos;                          // world position on start: home
    eng::Vec3 moveDirection;                       // last frame's unit vector towards the player
    float mutekiTime = 1;                  // invincibility after a hit, seconds of scaled time
    float time = 0;                        // invincibility timer
    bool muteki = false;                   // invincible: hits are ignored, the hit collider is off
    eng::Ref<eng::BoxCollider2D> col;      // hit collider, enabled exactly while not muteki
    float downscale = 0.2f;                // factor on the local scale per non-fatal hit
    eng::TemplateRef breakEffect;          // burst at each hit and ten times while dying
    eng::Ref<CameraMove> cameraMove;       // the camera's shake, taken when the boss dies
    eng::Ref<eng::Rigidbody2D> rigidbody;  // own body, taken on start
    bool dead = false;                     // defeated; never cleared
    eng::TemplateRef dropItem;             // left at home when the boss vanishes
    eng::ObjectRef bossObjects;            // shown only while attacking

    void AttackStart();
    void AttackStop();
    void ScaleDown();
    void Dead();
    // Back home with full HP and scale, or off for good once defeated. Public only so that the
    // delayed call by name can reach it; other components do not call it.
    void GoToDefaultPosition();

    void start() override;
    void onEnable() override;
    void update() override;

  private:
    void TakeOwnParts();
    eng::Sequence DeathSequence();
};
