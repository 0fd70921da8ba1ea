// What the next game scene plays when it is not the player's own attempt: a kept run being
// watched, or the title's demo. It lives on the save-data keeper's object, which survives scene
// loads, so the choice made on the stage select or the title reaches the game scene; the game
// scene takes it (and clears it) as it opens. It also remembers whose turn the next demo is.
#pragma once

#include <optional>
#include <string>

#include "core/run_file.h"
#include "engine/scene/component.h"

class ReplayPlan : public eng::Component {
  public:
    enum class Mode { None, Watch, Demo };

    Mode mode = Mode::None;
    RunFile run;
    int nextDemo = 0;  // index into the title's demo stages, for the demo after this one

    // The plan on the keeper's object (made there at first use); nullptr without a keeper.
    static ReplayPlan* Find();
    // Asks for `run` to be played by the next game scene, in the given mode.
    void Request(Mode m, RunFile r);
    // The request for the opening game scene, cleared so that the scene after it is played.
    std::optional<std::pair<Mode, RunFile>> Take();
};

// The scene a replay goes back to: the stage select after watching, the title after a demo.
const char* ReplayHome(ReplayPlan::Mode mode);

// Opens the game scene on `run`'s stage to play it in `mode`. False (logged) without a keeper.
bool StartReplay(ReplayPlan::Mode mode, RunFile run);
