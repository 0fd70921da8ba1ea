/*
 * Turns one press into down, up and click calls on the element that took it. The press keeps weak
 * references to the hit object and, where the hit has one, to its control; release and cancel lock
 * them, clear them and then send the up call. The pass serves only to find what lies at the
 * pointer's position.
 */
#include "engine/ui/pointer_router.h"

#include "engine/scene/object.h"
#include "engine/ui/interface_pass.h"
#include "engine/ui/ui_control.h"

namespace eng {

GameObject* PointerRouter::pressedElement() const {
    auto obj = pressed_.lock();
    return obj && detail::isAlive(obj.get()) ? obj.get() : nullptr;
}

void PointerRouter::press(const Pointer& pointer, const InterfacePass& pass) {
    // Cleared first, so that a press on nothing or on a blocker leaves no earlier element to hear
    // the next release.
    pressed_.reset();
    control_.reset();
    const InterfaceItem* top = pass.hit(pointer.position);
    if (!top || !top->reacts()) return;  // nothing there, or a blocker
    pressed_ = top->object->weak_from_this();
    if (top->control) {
        auto control = std::static_pointer_cast<UIControl>(top->control->shared_from_this());
        control_ = control;
        control->sendPointerDown();
    } else {
        sendToPointerHandlers(*top->object, PointerCall::Down);
    }
}

namespace {

void sendUp(GameObject& obj, const std::shared_ptr<UIControl>& control) {
    if (control) {
        if (detail::isAlive(control.get())) control->sendPointerUp();
    } else {
        sendToPointerHandlers(obj, PointerCall::Up);
    }
}

}  // namespace

void PointerRouter::release(const Pointer& pointer, const InterfacePass& pass) {
    auto obj = pressed_.lock();
    auto control = control_.lock();
    // Cleared before a call goes out: a handler that asks for the pressed element during the up
    // call gets nullptr.
    pressed_.reset();
    control_.reset();
    if (!obj || !detail::isAlive(obj.get())) return;
    sendUp(*obj, control);
    // The up call may have hidden or destroyed the element; then it is not under the pointer.
    if (!detail::isAlive(obj.get()) || !obj->activeInHierarchy()) return;
    const InterfaceItem* top = pass.hit(pointer.position);
    // Pressed on A and released over B, A has heard the up call and neither is clicked.
    if (!top || top->object != obj.get() || !top->reacts()) return;
    if (!control)
        sendToPointerHandlers(*obj, PointerCall::Click);
    else if (detail::isAlive(control.get()))
        control->sendClick();
}

void PointerRouter::cancel() {
    auto obj = pressed_.lock();
    auto control = control_.lock();
    pressed_.reset();
    control_.reset();
    if (obj && detail::isAlive(obj.get())) sendUp(*obj, control);
}

}  // namespace eng
