/*
 * Registers a route's three lists under the names given here.
 */
#include "app/bot_route.h"

#include "engine/scene/registry.h"

ENG_REGISTER(BotRoute, t) {
    t.field("points", &BotRoute::points)
        .field("brakeAt", &BotRoute::brakeAt)
        .field("detours", &BotRoute::detours);
}
