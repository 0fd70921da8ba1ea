// Settings shared by a whole interface subtree: its opacity, and whether the pointer reaches it
// (a fading pop-up that must not take presses while it goes).
#pragma once

#include "engine/scene/component.h"

namespace eng {

class CanvasGroup : public Component {
  public:
    bool isInterfacePart() const override { return true; }
    float alpha = 1;            // multiplies the colour alpha of everything under it
    bool blocksPointer = true;  // false: the pointer passes through the whole subtree
    bool interactable = true;   // false: controls in the subtree take no events
};

}  // namespace eng
