/*
 * Turns queued key and gamepad events into one state per action, fixed for a frame. down(), up()
 * and cancelAll() only append; begin(), called once a frame, takes at most one effective change
 * from each queue, and the states hold until it runs again. Names for scripts are looked up by
 * enum value.
 */
#include "engine/input/actions.h"

namespace eng {

namespace {
// Indexed by Action, so the order must match the enum.
constexpr std::array<std::string_view, kActionCount> kActionNames = {"press", "up",    "down",
                                                                     "left",  "right", "other"};
}

std::string_view actionName(Action a) {
    return kActionNames[static_cast<size_t>(a)];
}

std::optional<Action> actionNamed(std::string_view name) {
    for (size_t i = 0; i < kActionNames.size(); ++i)
        if (kActionNames[i] == name) return static_cast<Action>(i);
    return std::nullopt;
}

std::string_view deviceName(Device d) {
    switch (d) {
        case Device::Pointer:
            return "pointer";
        case Device::Keyboard:
            return "key";
        case Device::Gamepad:
            return "pad";
    }
    return "?";
}

// Queued behind earlier events to keep their order; begin() drops it for an action that is not
// down.
void ActionTracks::cancelAll() {
    for (auto& p : pending_) p.push_back(Change::Cancel);
}

void ActionTracks::begin() {
    if (stickPending_) stick_ = *stickPending_;
    stickPending_.reset();
    for (size_t i = 0; i < pending_.size(); ++i) {
        ActionState& s = states_[i];
        s.pressed = s.released = s.cancelled = false;
        std::vector<Change>& pending = pending_[i];
        size_t used = 0;
        // Down, Up, Down queued together give a press, a release and a press over three frames.
        for (; used < pending.size(); ++used) {
            const Change c = pending[used];
            if ((c == Change::Down) == down_[i]) continue;  // a repeat, or a release of nothing
            down_[i] = c == Change::Down;
            s.pressed = c == Change::Down;
            s.released = c == Change::Up;
            s.cancelled = c == Change::Cancel;
            // The break skips the loop's own increment, so the change just taken is counted here.
            ++used;
            break;
        }
        pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(used));
        s.held = down_[i];
    }
}

bool ActionTracks::anyPressed() const {
    for (const ActionState& s : states_)
        if (s.pressed) return true;
    return false;
}

}  // namespace eng
