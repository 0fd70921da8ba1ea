// The primary pointer (first touch or the left mouse button) as the game sees it each frame:
// pressed this frame, held, released this frame, and where it is in screen pixels (origin
// bottom-left, y up).
#pragma once

#include <vector>

#include "engine/base/math.h"

namespace eng {

struct Pointer {
    bool pressed = false;    // only in the frame the press began
    bool held = false;       // from the press frame up to, not including, the release frame
    bool released = false;   // only in the frame the press ended
    bool cancelled = false;  // the press ended without a release (the window lost focus)
    Vec2 position;           // pixels; the last known place when nothing is pressed
};

class Input {
  public:
    // Events of the coming frame, in the order they happened (from the window or a script).
    void pointerDown(Vec2 at);
    void pointerMove(Vec2 at);
    void pointerUp();
    void pointerUp(Vec2 at);
    // The press ended without a release (the window lost focus): no longer held, and not
    // released either, so nothing is launched by it.
    void pointerCancel();
    // The player asked to go back (the Escape key, the Back key of a phone or a remote).
    void backAction();

    // Fixes this frame's states from the events received since the last call. A frame holds at
    // most one press or release; later events wait for the next frame.
    void beginFrame();

    const Pointer& pointer() const { return pointer_; }
    // Convenience for game code.
    bool pressed() const { return pointer_.pressed; }
    bool held() const { return pointer_.held; }
    bool released() const { return pointer_.released; }
    Vec2 position() const { return pointer_.position; }
    // Whether the button is physically down after this frame's events.
    bool down() const { return down_; }
    // The Back action came this frame: close what is on top, or leave for the screen before.
    // At most one a frame; more wait for the frames after.
    bool back() const { return back_; }

  private:
    enum class Kind { Down, Move, Up, Cancel };
    struct Event {
        Kind kind;
        Vec2 at;
        bool hasPosition;
    };
    std::vector<Event> pending_;
    Pointer pointer_;
    bool down_ = false;
    int backsPending_ = 0;
    bool back_ = false;
};

}  // namespace eng
