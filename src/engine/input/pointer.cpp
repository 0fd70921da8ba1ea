#include "engine/input/pointer.h"

#include <cmath>

namespace eng {

void Input::pointerDown(Vec2 at) {
    incoming().pending.push_back({Kind::Down, at, true});
    lastDevice_ = Device::Pointer;
}
void Input::pointerMove(Vec2 at) {
    // A mouse resting on the window reports no moves, so hints stay with the keys until it is
    // really used.
    if (at.x != lastMoveAt_.x || at.y != lastMoveAt_.y) lastDevice_ = Device::Pointer;
    lastMoveAt_ = at;
    incoming().pending.push_back({Kind::Move, at, true});
}
void Input::pointerUp() {
    incoming().pending.push_back({Kind::Up, {}, false});
}
void Input::pointerUp(Vec2 at) {
    incoming().pending.push_back({Kind::Up, at, true});
}
void Input::pointerCancel() {
    incoming().pending.push_back({Kind::Cancel, {}, false});
}

void Input::playBack(std::vector<PointerEvent> events, uint64_t firstFrame) {
    playback_ = Playback{std::move(events), 0, firstFrame};
    game_ = Track{};
    game_.pointer.position = live_.pointer.position;
    live_ = Track{};
    actions_ = ActionTracks{};
    liveOneSwitchMode_ = oneSwitchMode_;
    oneSwitchMode_ = false;  // unless the run says so
}

void Input::stopPlayback() {
    if (!playback_) return;
    playback_.reset();
    // The person's pointer takes over where it is, released; the run's press, if any, is gone.
    Vec2 at = live_.pointer.position;
    game_ = Track{};
    game_.pointer.position = at;
    live_ = Track{};
    actions_ = std::move(liveActions_);
    liveActions_ = ActionTracks{};
    oneSwitchMode_ = liveOneSwitchMode_;
}

void Input::backAction() {
    ++backsPending_;
}

void Input::actionDown(Action a, Device from) {
    incomingActions().down(a);
    lastDevice_ = from;
}
void Input::actionUp(Action a, Device) {
    incomingActions().up(a);
}
void Input::stickMove(Vec2 at) {
    incomingActions().stick(at);
    if (std::abs(at.x) > 0.5f || std::abs(at.y) > 0.5f) lastDevice_ = Device::Gamepad;
}
void Input::actionsCancel() {
    incomingActions().cancelAll();
}

void Input::take(const PointerEvent& e) {
    switch (e.kind) {
        case PointerEvent::Kind::Down:
            pointerDown({e.x, e.y});
            break;
        case PointerEvent::Kind::Move:
            pointerMove({e.x, e.y});
            break;
        case PointerEvent::Kind::Up:
            pointerUp();
            break;
        case PointerEvent::Kind::Back:
            backAction();
            break;
        case PointerEvent::Kind::ActionDown:
            actionDown(e.action, e.device);
            break;
        case PointerEvent::Kind::ActionUp:
            actionUp(e.action, e.device);
            break;
        case PointerEvent::Kind::Stick:
            stickMove({e.x, e.y});
            break;
        case PointerEvent::Kind::OneSwitch:
            (playback_ ? liveOneSwitchMode_ : oneSwitchMode_) = e.x != 0;
            break;
    }
}

void Input::beginFrame() {
    if (playback_) {
        // Events of skipped frames come with the next one, so a press always meets its release.
        Playback& p = *playback_;
        for (; p.next < p.events.size() && p.events[p.next].frame <= p.frame; ++p.next) {
            const PointerEvent& e = p.events[p.next];
            switch (e.kind) {
                case PointerEvent::Kind::Down:
                    game_.pending.push_back({Kind::Down, {e.x, e.y}, true});
                    break;
                case PointerEvent::Kind::Move:
                    game_.pending.push_back({Kind::Move, {e.x, e.y}, true});
                    break;
                case PointerEvent::Kind::Up:
                    game_.pending.push_back({Kind::Up, {}, false});
                    break;
                case PointerEvent::Kind::Back:
                    ++backsPending_;
                    break;
                case PointerEvent::Kind::ActionDown:
                    actions_.down(e.action);
                    break;
                case PointerEvent::Kind::ActionUp:
                    actions_.up(e.action);
                    break;
                case PointerEvent::Kind::Stick:
                    actions_.stick({e.x, e.y});
                    break;
                case PointerEvent::Kind::OneSwitch:
                    oneSwitchMode_ = e.x != 0;
                    break;
            }
        }
        ++p.frame;
        live_.begin();
        liveActions_.begin();
    }
    actions_.begin();
    claimed_ = claimNext_;
    claimNext_ = false;
    back_ = backsPending_ > 0;
    if (back_) --backsPending_;
    game_.begin();
}

void Input::Track::begin() {
    pointer.pressed = false;
    pointer.released = false;
    pointer.cancelled = false;
    // At most one press or release a frame: what follows it waits for the next frame, so a
    // press is seen where it began and a quick drag is not lost inside one frame.
    size_t used = 0;
    for (; used < pending.size(); ++used) {
        const Event& e = pending[used];
        if (e.kind == Kind::Move) {
            pointer.position = e.at;
            continue;
        }
        bool changes = (e.kind == Kind::Down) != down;
        if (!changes) continue;  // a repeated press or a release of nothing
        if (e.hasPosition) pointer.position = e.at;
        down = e.kind == Kind::Down;
        pointer.pressed = e.kind == Kind::Down;
        pointer.released = e.kind == Kind::Up;
        pointer.cancelled = e.kind == Kind::Cancel;
        ++used;
        break;
    }
    pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(used));
    // Held covers the press frame but not the release frame.
    pointer.held = down;
}

}  // namespace eng
