/*
 * Delivers pointer calls to a control and to the handler components beside it. Each send method
 * invokes the event bound in content first and the object's handlers second. As these calls may
 * destroy what is being called, shared pointers hold the control and the listed components until
 * the calls are over.
 */
#include "engine/ui/ui_control.h"

#include <memory>
#include <vector>

#include "engine/scene/object.h"
#include "engine/ui/pointer_handler.h"

namespace eng {

void sendToPointerHandlers(GameObject& obj, PointerCall call) {
    // A copy: a handler may add or remove components, or hide or destroy the object.
    std::vector<std::shared_ptr<Component>> comps = obj.components();
    for (const auto& c : comps) {
        auto* handler = dynamic_cast<PointerHandler*>(c.get());
        // Tested at each component's turn, because an earlier handler may have disabled or
        // destroyed a later one that the copy still holds in memory.
        if (!handler || !c->enabled() || !detail::isAlive(c.get())) continue;
        switch (call) {
            case PointerCall::Down:
                handler->onPointerDown();
                break;
            case PointerCall::Up:
                handler->onPointerUp();
                break;
            case PointerCall::Click:
                handler->onPointerClick();
                break;
        }
    }
}

void UIControl::sendPointerDown() {
    // Set before the calls, so that code run by them already sees pressed() as true.
    pressed_ = true;
    auto keep = shared_from_this();
    onPointerDown.invoke();
    if (gameObject()) sendToPointerHandlers(*gameObject(), PointerCall::Down);
}

void UIControl::sendPointerUp() {
    pressed_ = false;
    auto keep = shared_from_this();
    onPointerUp.invoke();
    // The object is looked up after the bound calls, since one of them may have detached the
    // control.
    if (gameObject()) sendToPointerHandlers(*gameObject(), PointerCall::Up);
}

void UIControl::sendClick() {
    auto keep = shared_from_this();
    onClick.invoke();
    if (gameObject()) sendToPointerHandlers(*gameObject(), PointerCall::Click);
}

ENG_REGISTER(UIControl, t) {
    t.field("onPointerDown", &UIControl::onPointerDown)
        .field("onPointerUp", &UIControl::onPointerUp)
        .field("onClick", &UIControl::onClick)
        .field("interactable", &UIControl::interactable)
        .field("pressedTint", &UIControl::pressedTint);
}

}  // namespace eng
