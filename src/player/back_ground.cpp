/*
 * Places a layer on every update from the ball's position, scaled by `moveRate`, plus an offset
 * taken at start.
 */
#include "player/back_ground.h"

#include "core/scene_names.h"
#include "engine/scene/registry.h"
#include "engine/scene/world.h"

void BackGround::start() {
    playerTr = find(names::object::Player);
    offset = transform().position() - playerTr->transform.position();
    offset.z = 0;
}

void BackGround::update() {
    if (!playerTr) return;  // reported once at start
    // At a rate of 0.1, a ball moving 10 units moves the layer 1.
    backgroundPos = playerTr->transform.position() * moveRate + offset;
    eng::Vec3& local = transform().localPosition;
    local = {backgroundPos.x, backgroundPos.y, local.z};
}

ENG_REGISTER(BackGround, t) {
    t.field("moveRate", &BackGround::moveRate);
}
