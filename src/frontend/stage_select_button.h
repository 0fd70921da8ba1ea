// A stage button of the stage-select scene. When the scene opens it shows either the stage's
// record display or, for a stage not yet open, the lock overlay. A tap on an open stage starts
// it: the cover grows and the game scene opens with the stage's layout beside it. A tap on a
// locked stage opens the pop-up that explains the lock.
#pragma once

#include "engine/scene/component.h"
#include "engine/time/sequence.h"

class StageSelectButton : public eng::Component {
  public:
    int stageNumber = 0;         // the stage this button starts, 1 to 5
    eng::ObjectRef unlockPopUp;  // shown when the stage is locked
    eng::ObjectRef lockPanel;    // the lock overlay
    eng::ObjectRef stageData;    // the record display, shown when open
    bool isStageEx = false;      // the extra stage, opened by ranks

    void start() override;
    void OnClick();

  private:
    eng::Sequence SelectSequence();
};
