// The key icons of the HUD. (Skeleton: the call the pickups and blocks make.)
#pragma once

#include <vector>

#include "engine/component.h"

class KeyCounter : public eng::Component {
public:
    std::vector<eng::ObjectRef> keyList;  // the icons, in the order they fill

    void SetKeyIcon();
};
