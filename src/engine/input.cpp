/*
 * Queues pointer events as they arrive and folds them into one pointer state per frame. Nothing
 * changes until beginFrame, which replays the queue in arrival order and empties it, so it should
 * run once before a frame reads the state.
 */
#include "engine/input.h"

namespace eng {

void Input::pointerDown(Vec2 at) {
    pending_.push_back({Kind::Down, at, true});
}
void Input::pointerMove(Vec2 at) {
    pending_.push_back({Kind::Move, at, true});
}
void Input::pointerUp() {
    pending_.push_back({Kind::Up, {}, false});
}
void Input::pointerUp(Vec2 at) {
    pending_.push_back({Kind::Up, at, true});
}
void Input::pointerCancel() {
    pending_.push_back({Kind::Cancel, {}, false});
}

void Input::beginFrame() {
    pointer_.pressed = false;
    pointer_.released = false;
    pointer_.cancelled = false;
    for (const Event& e : pending_) {
        if (e.hasPosition) pointer_.position = e.at;
        switch (e.kind) {
            case Kind::Down:
                // A second down without an up between is no new press. Down and up in one frame
                // set both pressed and released, while held ends false.
                if (!down_) {
                    down_ = true;
                    pointer_.pressed = true;
                }
                break;
            case Kind::Up:
                if (down_) {
                    down_ = false;
                    pointer_.released = true;
                }
                break;
            case Kind::Cancel:
                if (down_) {
                    down_ = false;
                    pointer_.cancelled = true;
                }
                break;
            case Kind::Move:
                break;
        }
    }
    pending_.clear();
    // Held covers the press frame but not the release frame.
    pointer_.held = down_;
}

}  // namespace eng
