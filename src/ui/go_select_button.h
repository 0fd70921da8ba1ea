// The button back to the stage select: the screen is covered, an interstitial advertisement is
// shown if one has loaded, and the stage-select scene loads.
#pragma once

#include "engine/scene/component.h"

class GoSelectButton : public eng::Component {
  public:
    void OnClick();

  private:
    eng::Sequence Leave();
};
