// The key icons of the HUD: one icon shown per key in hand, in the order they fill. They change
// only when SetKeyIcon is called (by a key pickup, a locked block that spends keys, and the
// stage start), not when the count changes by itself.
#pragma once

#include <vector>

#include "engine/scene/component.h"

class KeyCounter : public eng::Component {
  public:
    std::vector<eng::ObjectRef> keyList;  // the icons, in the order they fill

    // Shows the first keyCount icons and hides the rest.
    void SetKeyIcon();
};
