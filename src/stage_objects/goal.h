// Marks the goal object. The player's impact sensor recognises the goal by its tag "Goal"; this
// marker carries no behaviour.
#pragma once

#include "engine/scene/component.h"

class Goal : public eng::Component {};
