// The launch controller of the player character. (Skeleton: the calls the stage flow makes;
// the launch itself is completed with the player.)
#pragma once

#include "engine/component.h"

class MoveController : public eng::Component {
public:
    eng::Vec3 checkPoint;         // where a respawn puts the player
    eng::Vec3 defaultRespawnPos;  // the stage's start position

    void MoveStart();
    void Stop();
    void Dead();
    void GoToCheckPoint();
};
