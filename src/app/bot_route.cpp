#include "app/bot_route.h"

#include "engine/registry.h"

ENG_REGISTER(BotRoute, t) { t.field("points", &BotRoute::points).field("brakeAt", &BotRoute::brakeAt); }
