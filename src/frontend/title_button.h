// The title screen's tap target. Once the intro has handed over, the first tap is taken: a
// select sound, the prompt blinks five times faster, and a second later the cover grows and the
// game moves on, to the opening story until it has been watched, then straight to stage select.
#pragma once

#include "engine/scene/component.h"
#include "engine/time/sequence.h"

class FlashText;

class TitleButton : public eng::Component {
  public:
    bool buttonPlayable = false;  // taps are taken; opened by the intro
    eng::Ref<FlashText> tapText;  // the prompt's blinking

    void start() override;
    void OnClick();

  private:
    eng::Sequence LeaveSequence();
};
