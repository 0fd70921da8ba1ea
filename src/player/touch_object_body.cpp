/*
 * Destroys the whole game object once its trigger meets something tagged DeadPoint; contacts
 * without another object are ignored.
 */
#include "player/touch_object_body.h"

#include "core/scene_names.h"
#include "engine/scene/registry.h"
#include "engine/scene/world.h"

void TouchObject_body::onTriggerEnter(const eng::Contact& c) {
    if (c.other && c.other->compareTag(names::tag::DeadPoint)) eng::world().destroy(*gameObject());
}

ENG_REGISTER(TouchObject_body, t) {
    (void)t;
}
