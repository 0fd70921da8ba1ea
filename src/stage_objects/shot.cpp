/*
 * Hands its object over for delayed destruction once, needing no update.
 */
#include "stage_objects/shot.h"

#include "engine/scene/registry.h"
#include "engine/scene/world.h"

void Shot::start() {
    eng::world().destroy(*gameObject(), lifetime);
}

ENG_REGISTER(Shot, t) {
    t.field("lifetime", &Shot::lifetime);
}
