// The HUD coin count: its own text shows the coins of the attempt, refreshed every frame.
#pragma once

#include "engine/scene/component.h"
#include "engine/ui/text.h"

class CoinCounter : public eng::Component {
  public:
    eng::Ref<eng::Text> coinText;  // the text on this object, taken on start

    void start() override;
    void update() override;
};
