// A story replay button in the settings panel: watches the opening or the ending again. It
// answers even while the scene's gate is shut (the stories are always there to re-read), and it
// shuts the gate itself, so nothing else in the scene starts or closes while the story loads.
#pragma once

#include "engine/scene/component.h"
#include "engine/scene/registry.h"
#include "engine/time/sequence.h"

class EpisodeButton : public eng::Component {
  public:
    enum class Episode { opening, ending };
    Episode episodeType = Episode::opening;

    void OnClick();

  private:
    eng::Sequence ReplaySequence();
};

ENG_ENUM(EpisodeButton::Episode, {"opening", "ending"});
