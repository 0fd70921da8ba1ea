// The wipe shown on death and restart. (Skeleton: the calls of the stage flow.)
#pragma once

#include "engine/component.h"

class DeathTransition : public eng::Component {
public:
    void TransitionStart();
    void TransitionEnd();
};
