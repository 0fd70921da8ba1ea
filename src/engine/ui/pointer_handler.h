// What a component on an interface control implements to hear the pointer itself, beside the
// calls bound in content: pressed on the control, released after that press (wherever the
// release happened), and clicked (released over the same control).
#pragma once

namespace eng {

class PointerHandler {
  public:
    virtual ~PointerHandler() = default;
    virtual void onPointerDown() {}
    virtual void onPointerUp() {}
    virtual void onPointerClick() {}
};

}  // namespace eng
