// The window's events of keys and gamepads as the game takes them: actions and the stick into
// the input's feed, a gamepad gone letting go of what it held (no launch) and pausing a stage.
#pragma once

#include "engine/input/pointer_feed.h"
#include "engine/platform/event.h"
#include "engine/scene/world.h"

namespace chargeball {

// True when `e` was an event of keys or gamepads (and is taken).
bool takeDeviceEvent(const eng::platform::Event& e, eng::PointerFeed& feed, eng::World& world);

}  // namespace chargeball
