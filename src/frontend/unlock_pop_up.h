// The pop-up a locked stage opens: its words explain what unlocks the stage (scene content);
// it only opens and closes.
#pragma once

#include "frontend/pop_up_animation.h"

class UnLockPopUp : public PopUpAnimation {};
