#include "engine/input/pointer.h"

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

void Input::backAction() {
    ++backsPending_;
}

void Input::beginFrame() {
    back_ = backsPending_ > 0;
    if (back_) --backsPending_;
    pointer_.pressed = false;
    pointer_.released = false;
    pointer_.cancelled = false;
    // At most one press or release a frame: what follows it waits for the next frame, so a
    // press is seen where it began and a quick drag is not lost inside one frame.
    size_t used = 0;
    for (; used < pending_.size(); ++used) {
        const Event& e = pending_[used];
        if (e.kind == Kind::Move) {
            pointer_.position = e.at;
            continue;
        }
        bool changes = (e.kind == Kind::Down) != down_;
        if (!changes) continue;  // a repeated press or a release of nothing
        if (e.hasPosition) pointer_.position = e.at;
        down_ = e.kind == Kind::Down;
        pointer_.pressed = e.kind == Kind::Down;
        pointer_.released = e.kind == Kind::Up;
        pointer_.cancelled = e.kind == Kind::Cancel;
        ++used;
        break;
    }
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(used));
    // Held covers the press frame but not the release frame.
    pointer_.held = down_;
}

}  // namespace eng
