// Leaving the game scene from its buttons: the time scale back to 1 (the game may be paused),
// the decide sound, then the cover and the respawn sound before the next scene loads.
#pragma once

#include "engine/scene/component.h"

// Steps 1 and 2 of a leave, done at once by the pressed button.
void BeginLeavingStage(eng::Component& button);
// The start of the leave sequence: the cover grows and the respawn sound plays.
void CoverStageForLeaving(eng::Component& button);
