/*
 * Asks the stage flow for a respawn when the other object of a trigger contact carries the Player
 * tag.
 */
#include "player/dead_point.h"

#include "core/scene_names.h"
#include "core/stage_manager.h"
#include "engine/scene/registry.h"

void DeadPoint::onTriggerEnter(const eng::Contact& c) {
    if (c.other && c.other->compareTag(names::tag::Player)) StageManager::Instance()->Respawn();
}

ENG_REGISTER(DeadPoint, t) {
    (void)t;
}
