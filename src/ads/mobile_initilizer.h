// Starts the advertising service once the game scene starts. Nothing waits for it: the
// interstitial requests go ahead on their own.
#pragma once

#include "engine/scene/component.h"

class MobileInitilizer : public eng::Component {
  public:
    void start() override;
};
