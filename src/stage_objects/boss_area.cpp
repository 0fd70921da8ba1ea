/*
 * Turns the player's entering and leaving into AttackStart and AttackStop on the linked boss;
 * contacts with other tags do nothing.
 */
#include "stage_objects/boss_area.h"

#include "core/scene_names.h"
#include "engine/scene/registry.h"

void BossArea::onTriggerEnter(const eng::Contact& contact) {
    if (contact.other->compareTag(names::tag::Player)) boss->AttackStart();
}

void BossArea::onTriggerExit(const eng::Contact& contact) {
    if (contact.other->compareTag(names::tag::Player)) boss->AttackStop();
}

ENG_REGISTER(BossArea, t) {
    t.field("boss", &BossArea::boss);
}
