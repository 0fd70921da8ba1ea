// Cycles an interface text through a list of colours, one step every `changeSpeed` seconds of
// scaled time (every frame with the default 0), starting from the first colour.
#pragma once

#include <vector>

#include "engine/scene/component.h"
#include "engine/ui/text.h"

class TextColorChange : public eng::Component {
  public:
    float changeSpeed = 0;          // seconds between two colour changes
    std::vector<eng::Rgba> colors;  // shown in this order; needs at least one
    eng::Ref<eng::Text> text;       // own text, taken on start
    int colornum = 0;               // index of the colour shown
    float time = 0;                 // change timer

    void start() override;
    void update() override;
};
