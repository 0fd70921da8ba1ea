/*
 * Registers the marker without fields, as it has no settings.
 */
#include "stage_objects/goal.h"

#include "engine/scene/registry.h"

ENG_REGISTER(Goal, t) {
    (void)t;
}
