/*
 * Drifts and ages a gust in each physics step, and destroys it at the end of its lifetime or on
 * touching an object tagged WindBreaker.
 */
#include "stage_objects/wind.h"

#include "core/scene_names.h"
#include "engine/scene/registry.h"
#include "engine/scene/world.h"
#include "stage_objects/stage_object_rules.h"

void Wind::fixedUpdate() {
    time += eng::time().deltaTime();  // the step length inside a physics step
    // Not multiplied by the step length: direction (1, 0, 0) with speed 0.5 moves half a unit per
    // physics step, whatever the rate.
    stage_objects::moveInOwnAxes(transform(), direction * speed);
    if (stage_objects::timeReached(time, lifetime)) eng::world().destroy(*gameObject());
}

void Wind::onTriggerEnter(const eng::Contact& contact) {
    if (contact.other->compareTag(names::tag::WindBreaker)) eng::world().destroy(*gameObject());
}

ENG_REGISTER(Wind, t) {
    t.field("direction", &Wind::direction)
        .field("speed", &Wind::speed)
        .field("lifetime", &Wind::lifetime)
        .field("power", &Wind::power);
}
