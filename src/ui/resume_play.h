// Closing the pause menu or the camera view gives the game its input back a moment after the
// release, so the finger that closed it does not also launch the player; the world stays
// stopped until that same moment.
#pragma once

#include "engine/scene/component.h"

// Sets the stage flow's isPlayable and the time scale of 1, together, 0.1 s of unscaled time
// from now. Each call schedules its own.
void ResumePlayAfterClose(eng::Component& owner);
