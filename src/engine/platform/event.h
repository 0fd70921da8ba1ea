// What the window tells the game each frame: the pointer (the mouse's left button or the first
// finger on a touch screen), the request to quit, a change of size, the page being hidden (the
// web build: another tab, the phone locked) or its drawing context lost and given back (a GPU
// reset, too many tabs), the window losing the keyboard's focus, being minimised (or hidden)
// and coming back, and the Back action (the Escape key, or the Back key of a phone's keyboard or
// a remote).
#pragma once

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
        GraphicsRestored
    };
    Kind kind = Kind::PointerMove;
    // Pointer events: the position in drawable pixels, origin bottom-left, y up.
    // Resized: the new drawable width and height.
    float x = 0, y = 0;
};

}  // namespace eng::platform
