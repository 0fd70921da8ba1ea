// A small probe for the showcase scene: it follows the pointer with its object, writes every
// press, drag and release to the log (so a test under a real window can see the mouse reach the
// game), and counts clicks of an interface button on a text.
#pragma once

#include "engine/scene/component.h"
#include "engine/scene/registry.h"

class PointerProbe : public eng::Component {
  public:
    eng::ObjectRef clickText;  // an interface Text that shows the clicks

    void update() override;
    void Clicked();

  private:
    int clicks_ = 0;
    bool wasHeld_ = false;
    eng::Vec2 last_;
};
