// The Back action (the Escape key, the Back key of a phone's keyboard or a remote) does what a
// player expects of it in the screen that is open: it closes the pop-up or panel on top; in a
// stage it opens or closes the pause menu and leaves the camera view, as their buttons would;
// on the stage select it goes back to the title behind the cover; on the title it quits (the
// application ends as it always does, the saves flushed); in a browser the game stays and the
// browser's own Back leaves the page instead. Each scene that answers the key holds one of
// these; elsewhere the key does nothing.
#pragma once

#include "engine/scene/component.h"
#include "engine/time/sequence.h"

class BackKey : public eng::Component {
  public:
    void update() override;
    // What the key does now; true when it did anything.
    bool GoBack();

  private:
    bool BackOnStageSelect();
    eng::Sequence BackToTitleSequence();
};
