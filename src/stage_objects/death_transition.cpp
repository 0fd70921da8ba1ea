#include "stage_objects/death_transition.h"

#include "engine/registry.h"

void DeathTransition::TransitionStart() {}
void DeathTransition::TransitionEnd() {}

ENG_REGISTER(DeathTransition, t) {
    t.op("TransitionStart", &DeathTransition::TransitionStart)
        .op("TransitionEnd", &DeathTransition::TransitionEnd);
}
