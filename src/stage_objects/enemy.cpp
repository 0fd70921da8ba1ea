/*
 * Overwrites the rotation each frame and registers respawnGrace by name.
 */
#include "stage_objects/enemy.h"

#include "engine/scene/registry.h"

void Enemy::update() {
    transform().setRotation(eng::Quat::identity());
}

ENG_REGISTER(Enemy, t) {
    t.field("respawnGrace", &Enemy::respawnGrace);
}
