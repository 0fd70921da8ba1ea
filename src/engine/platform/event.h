// What the window tells the game each frame: the pointer (the mouse's left button or the first
// finger on a touch screen), the request to quit, a change of size, the page being hidden (the
// web build: another tab, the phone locked) or its drawing context lost and given back (a GPU
// reset, too many tabs), the window losing the keyboard's focus, being minimised (or hidden)
// and coming back, and the Back action (the Escape key, or the Back key of a phone's keyboard or
// a remote), and the actions of keys and gamepads (arrows and the d-pad, Space, Enter and a
// gamepad's A, the left stick) with gamepads coming and going.
#pragma once

#include "engine/input/actions.h"

namespace eng::platform {

struct Event {
    enum class Kind {
        PointerDown,
        PointerMove,
        PointerUp,
        PointerCancel,
        Quit,
        Resized,
        Hidden,
        FocusLost,
        Minimised,
        Restored,
        Back,
        GraphicsLost,
        GraphicsRestored,
        ActionDown,  // a key's or gamepad's action (action, device)
        ActionUp,
        Stick,      // the gamepad's left stick moved to (x, y), each -1..1, y up
        PadAdded,   // a gamepad was plugged in (or found at the start)
        PadRemoved  // a gamepad went away: what it held ends without a release
    };
    Kind kind = Kind::PointerMove;
    // Pointer events: the position in drawable pixels, origin bottom-left, y up.
    // Resized: the new drawable width and height.
    float x = 0, y = 0;
    Action action = Action::Press;
    Device device = Device::Keyboard;
};

}  // namespace eng::platform
