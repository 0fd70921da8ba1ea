// The thank-you screen after the extra stage: it uncovers, takes one tap anywhere, remembers
// that it has been seen (durably, at the tap), and returns to the title behind the cover.
#pragma once

#include "engine/scene/component.h"
#include "engine/time/sequence.h"

namespace eng {
class AudioSource;
}
class FadePanel;

class ThankYouForPlaying : public eng::Component {
  public:
    eng::Ref<FadePanel> fadePanel;
    eng::Ref<eng::AudioSource> se_decide;  // played on the tap
    bool playable = false;                 // a tap will be taken

    void start() override;
    void update() override;

  private:
    eng::Sequence EnterSequence();
    eng::Sequence LeaveSequence();
};
