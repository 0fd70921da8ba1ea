// The primary pointer (first touch or the left mouse button) as the game sees it each frame:
// pressed this frame, held, released this frame, and where it is in screen pixels (origin
// bottom-left, y up).
#pragma once

#include <optional>
#include <vector>

#include "engine/base/math.h"
#include "engine/input/input_script.h"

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
    // While a playback runs they move the viewer's pointer instead (see playBack).
    void pointerDown(Vec2 at);
    void pointerMove(Vec2 at);
    void pointerUp();
    void pointerUp(Vec2 at);
    // The press ended without a release (the window lost focus): no longer held, and not
    // released either, so nothing is launched by it.
    void pointerCancel();
    // The player asked to go back (the Escape key, the Back key of a phone or a remote).
    void backAction();
    // A key's or gamepad's action went down or up, the left stick moved (x right, y up, each
    // -1..1), or a device went away with its actions held (they end without a release).
    void actionDown(Action a, Device from);
    void actionUp(Action a, Device from);
    void stickMove(Vec2 at);
    void actionsCancel();
    // Any event of the script kinds, as it would come from its device.
    void take(const PointerEvent& e);

    // Fixes this frame's states from the events received since the last call. A frame holds at
    // most one press or release; later events wait for the next frame.
    void beginFrame();

    const Pointer& pointer() const { return game_.pointer; }
    // Convenience for game code.
    bool pressed() const { return game_.pointer.pressed; }
    bool held() const { return game_.pointer.held; }
    bool released() const { return game_.pointer.released; }
    Vec2 position() const { return game_.pointer.position; }
    // Whether the button is physically down after this frame's events.
    bool down() const { return game_.down; }

    // A recorded run drives the pointer: the events of frame F (input-script frames) arrive at
    // the F-th call of beginFrame counted from `firstFrame` for the next call. What the person at
    // the screen does meanwhile moves the viewer's pointer only, so a tap can stop the show
    // without touching the run. The pointer starts released.
    void playBack(std::vector<PointerEvent> events, uint64_t firstFrame = 0);
    void stopPlayback();
    bool playingBack() const { return playback_.has_value(); }
    // The person's pointer during a playback (outside one it is the pointer itself).
    const Pointer& viewer() const { return playback_ ? live_.pointer : game_.pointer; }
    // The Back action came this frame: close what is on top, or leave for the screen before.
    // At most one a frame; more wait for the frames after.
    bool back() const { return back_; }

    // The actions of keys and gamepads this frame (the pointer's states are apart), and the
    // left stick's place. While a playback runs they are the run's.
    const ActionState& action(Action a) const { return actions_.state(a); }
    Vec2 stick() const { return actions_.stick(); }
    bool anyActionPressed() const { return actions_.anyPressed(); }
    // A tap, or the press action (Enter, Space, a gamepad's A), began this frame: what turns a
    // story's page.
    bool tappedOrPressed() const { return pressed() || action(Action::Press).pressed; }
    // The device of the last press, move or action seen (for the hints the game shows).
    Device lastDevice() const { return lastDevice_; }
    // The game takes this frame's actions for itself (the launch while a stage plays): the
    // interface moves no focus and presses nothing with them. Holds for the next frame too,
    // since the interface routes before the game's update: call it every frame it holds.
    void claimActions() { claimNext_ = true; }
    bool actionsClaimed() const { return claimed_; }
    // Whether the input being played says one-switch play is on or off (a script's or a
    // recorded run's own word on it; a run played back without one says off); none: the
    // player's setting holds.
    std::optional<bool> oneSwitchMode() const { return oneSwitchMode_; }

  private:
    enum class Kind { Down, Move, Up, Cancel };
    struct Event {
        Kind kind;
        Vec2 at;
        bool hasPosition;
    };
    // One pointer's pending events and its states.
    struct Track {
        std::vector<Event> pending;
        Pointer pointer;
        bool down = false;
        void begin();
    };
    struct Playback {
        std::vector<PointerEvent> events;
        size_t next = 0;
        uint64_t frame = 0;
    };
    Track& incoming() { return playback_ ? live_ : game_; }

    Track game_;  // the pointer the game plays by
    Track live_;  // the person's pointer while a playback runs
    std::optional<Playback> playback_;
    ActionTracks& incomingActions() { return playback_ ? liveActions_ : actions_; }

    int backsPending_ = 0;
    bool back_ = false;
    ActionTracks actions_;      // the game's
    ActionTracks liveActions_;  // the person's while a playback runs
    Device lastDevice_ = Device::Pointer;
    Vec2 lastMoveAt_{-1, -1};
    std::optional<bool> oneSwitchMode_;
    bool claimNext_ = false, claimed_ = false;
    std::optional<bool> liveOneSwitchMode_;  // the script's, while a playback runs
};

}  // namespace eng
