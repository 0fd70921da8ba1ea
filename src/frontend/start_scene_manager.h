// The controller of the stage-select scene. Each time the scene opens it keeps every control
// shut for two seconds while the cover shrinks and the music starts, then opens the input gate
// `buttonPlayable`, which the scene's stage buttons, detail buttons, pop-ups and settings read and
// write. It belongs to the scene, so each entry starts with the gate shut.
#pragma once

#include "core/singleton_component.h"
#include "engine/time/sequence.h"

class StartSceneManager : public SingletonComponent<StartSceneManager> {
  public:
    bool buttonPlayable = false;  // the scene's controls answer taps

    void start() override;

  private:
    eng::Sequence EntrySequence();
};
