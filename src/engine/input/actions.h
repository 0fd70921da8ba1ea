// The game's actions from keys and gamepads, beside the pointer: the press (Space, Enter, a
// gamepad's A), the four directions (arrow keys, the d-pad), any other key or button, and the
// left stick. Each action has the pointer's three states a frame: pressed this frame, held,
// released this frame; a device that goes away mid-press (a gamepad unplugged) lets go without
// a release, so nothing is launched by it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/base/math.h"

namespace eng {

enum class Action : uint8_t { Press, Up, Down, Left, Right, Other };
constexpr int kActionCount = 6;

// Which hands made an event: the pointer (mouse, touch), the keyboard or a gamepad. The game
// shows the hints of the one used last.
enum class Device : uint8_t { Pointer, Keyboard, Gamepad };

// The names scripts use: "press", "up", "down", "left", "right", "other"; "key" and "pad".
std::string_view actionName(Action a);
std::optional<Action> actionNamed(std::string_view name);
std::string_view deviceName(Device d);

struct ActionState {
    bool pressed = false;    // only in the frame the press began
    bool held = false;       // from the press frame up to, not including, the release frame
    bool released = false;   // only in the frame the press ended
    bool cancelled = false;  // let go without a release (the device went away)
};

// The actions' pending events and their states, fixed once a frame like the pointer's: at most
// one press or release of each action a frame, later ones wait for the next frame.
class ActionTracks {
  public:
    void down(Action a) { pending_[index(a)].push_back(Change::Down); }
    void up(Action a) { pending_[index(a)].push_back(Change::Up); }
    void cancelAll();
    // The left stick's place, x right and y up, each -1..1; the last one given holds.
    void stick(Vec2 at) { stickPending_ = at; }

    void begin();
    const ActionState& state(Action a) const { return states_[index(a)]; }
    Vec2 stick() const { return stick_; }
    // Any action pressed this frame.
    bool anyPressed() const;

  private:
    enum class Change : uint8_t { Down, Up, Cancel };
    static size_t index(Action a) { return static_cast<size_t>(a); }
    std::array<std::vector<Change>, kActionCount> pending_;
    std::array<ActionState, kActionCount> states_;
    std::array<bool, kActionCount> down_{};
    std::optional<Vec2> stickPending_;
    Vec2 stick_;
};

}  // namespace eng
