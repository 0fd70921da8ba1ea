#include "app/device_events.h"

#include "engine/base/log.h"
#include "ui/menu_button.h"

namespace chargeball {

bool takeDeviceEvent(const eng::platform::Event& e, eng::PointerFeed& feed, eng::World& world) {
    using K = eng::platform::Event::Kind;
    switch (e.kind) {
        case K::ActionDown:
        case K::ActionUp:
            feed.pushAction(e.action, e.device, e.kind == K::ActionDown);
            return true;
        case K::Stick:
            feed.pushStick({e.x, e.y});
            return true;
        case K::PadAdded:
            eng::log::debug("gamepad: plugged in");
            return true;
        case K::PadRemoved:
            // What the pad held ends without a launch, and a stage waits paused for the player
            // to pick up another device.
            eng::log::debug("gamepad: gone");
            feed.pushActionsCancel();
            PauseWhileAway(world);
            return true;
        default:
            return false;
    }
}

}  // namespace chargeball
