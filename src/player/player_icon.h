// The player's visible sprite. (Skeleton: the call the stage flow makes.)
#pragma once

#include "engine/component.h"

class PlayerIcon : public eng::Component {
public:
    void Expantion();
};
