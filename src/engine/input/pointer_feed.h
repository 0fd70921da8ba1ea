// Where the pointer's events come from each frame: a script (--input), the window, or both;
// and where they are written when a session is recorded (--record). A recorded session replays
// to the same result, since every frame lasts exactly 1/60 s. Frames count from the first the
// feed serves, those an advertisement covers included.
#pragma once

#include <memory>
#include <vector>

#include "engine/input/input_script.h"
#include "engine/input/input_source.h"
#include "engine/input/pointer.h"

namespace eng {

class PointerFeed : public InputSource {
  public:
    void setScript(std::unique_ptr<InputScript> script) { script_ = std::move(script); }
    void setRecorder(std::unique_ptr<InputRecorder> recorder) { recorder_ = std::move(recorder); }
    // Events from the window for the coming frame (x, y in pixels, y up; none for Back).
    void push(PointerEvent::Kind kind, float x, float y);
    // The window lost the press (focus gone): not a release, so nothing is launched by it. It
    // ends only what was pressed before it: a press the window gives after it stands.
    // Not recorded: a replay has no window to lose.
    void pushCancel() { cancels_.push_back(live_.size()); }
    // A key's or gamepad's action, and the left stick, from the window for the coming frame.
    void pushAction(Action a, Device from, bool down);
    void pushStick(Vec2 at);
    // A gamepad went away with its actions held: they end without a release (SDL lets go of
    // its buttons just before it says the pad is gone; those releases are taken back). Not
    // recorded, as a lost press is not.
    void pushActionsCancel();

    void feed(Input& input) override;
    // A frame in which a screen covers the game (an advertisement) and the game waits: the
    // frame counts like any other, and its events (the script's and the window's, recorded as
    // usual) are handed to the covering screen instead of the game's input.
    std::vector<PointerEvent> serveCovered();
    // A pointer event made this frame by the game's own player (the autoplay bot), after this
    // feed served the frame: it goes into the recording as if it had come from the window.
    void recordOwn(PointerEvent::Kind kind, Vec2 at);
    void recordOwnAction(const PointerEvent& e);
    // An event the recording starts with, before the first frame (how the run is played).
    void recordAtStart(const PointerEvent& e) {
        if (recorder_) recorder_->record(e);
    }
    // Closes the recording, if there is one; false when any of its writes failed.
    bool finishRecording() { return !recorder_ || recorder_->close(); }
    bool scriptFinished() const { return !script_ || script_->finished(); }

  private:
    std::unique_ptr<InputScript> script_;
    std::unique_ptr<InputRecorder> recorder_;
    std::vector<PointerEvent> live_;
    std::vector<size_t> cancels_;  // where among live_ the window lost the press
    bool actionCancels_ = false;
    uint64_t frames_ = 0;
    bool coverHoldsPress_ = false;  // a press began on the covering screen and is not over
};

}  // namespace eng
