// The result button shown while the story goes on: after stage 4 it leads to the ending story,
// after stage 5 to the thank-you screen, behind the cover and without an advertisement.
#pragma once

#include "engine/scene/component.h"

class NextButton : public eng::Component {
  public:
    void OnClick();

  private:
    eng::Sequence Leave();
};
