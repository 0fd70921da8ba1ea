#include "stage_objects/goal.h"

#include "engine/registry.h"

ENG_REGISTER(Goal, t) {
    (void)t;
}
