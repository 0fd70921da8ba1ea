// A run someone shared, on its way to being raced: taken in from a link or a file, checked on the
// checking screen, then flown as the ghost of its stage in place of the player's own best, with
// the frames it reached each checkpoint in for the splits. It lives on the save-data keeper's
// object, which survives scene loads, so the run goes from the checking screen to the game scene
// and stays for "Race again". Nothing of it is ever written: a received run is no record of the
// player's.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/run_file.h"
#include "engine/scene/component.h"

class RacePlan : public eng::Component {
  public:
    std::string receivedText;           // taken in (a link's text or a file's), not yet read
    std::optional<RunFile> ghost;       // checked: the run to race, with its places
    std::vector<int> ghostCheckpoints;  // play frames at which the ghost reached each checkpoint

    // The plan on the keeper's object (made there at first use); nullptr without a keeper.
    static RacePlan* Find();
    // The checked ghost of `stage`, when one is being raced there.
    const RunFile* GhostFor(int stage) const;
    // Once the game has left the race (the title, the stage select), the ghost goes.
    void update() override;
};

// Opens the checking screen on a received run's text. False (logged) without a keeper.
bool StartRaceCheck(std::string receivedText);
// Opens the game scene on the ghost's stage to race it. False (logged) without a ghost.
bool StartRace();
