// The pop-up animation shared by the stage-select scene's pop-ups (record details, the lock
// explanation, the settings panel). Each time the pop-up is shown it springs open from a tenth of
// its size, overshooting a little, and opens the scene's input gate 0.3 s later. Closing swells
// it briefly, shrinks it to nothing and hides it, with the gate shut while it moves.
#pragma once

#include "engine/base/math.h"
#include "engine/scene/component.h"
#include "engine/time/sequence.h"

class PopUpAnimation : public eng::Component {
  public:
    void onEnable() override;
    // Bound to the pop-up's close button; ignored while the gate is shut.
    virtual void ClosePopUp();

  protected:
    // The size the pop-up opens to and rests at.
    static constexpr float kRestScale = 1;

  private:
    eng::Sequence CloseSequence();
};
