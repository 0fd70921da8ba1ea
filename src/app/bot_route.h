// The way through a stage for the autoplay bot: the spots it aims for, in order, from the start
// to the goal. Each stage layout carries one on an object named "BotRoute".
#pragma once

#include <vector>

#include "engine/scene/component.h"

class BotRoute : public eng::Component {
  public:
    std::vector<eng::Vec2> points;  // world positions, in the order the bot visits them
    std::vector<int> brakeAt;       // indices of points where the bot brakes in flight
    std::vector<int> detours;       // indices of points visited only for big coins
};
