// Engine-internal: turns SDL's events into the game's pointer events. The mouse's left button
// and the first finger down are one pointer; SDL's mouse events made up from touches, and
// fingers after the first, are dropped so a tap counts once. Kept apart from the window so it
// can be fed made-up SDL events.
#pragma once

// Engine-internal: only the engine's own sources may include this header.
#ifndef CHARGEBALL_ENGINE_INTERNAL
#error "an engine-internal header, included from outside the engine"
#endif

#include <cstdint>
#include <map>
#include <vector>

#include "engine/platform/event.h"
#include "engine/platform/letterbox.h"

union SDL_Event;
struct SDL_KeyboardEvent;
struct _SDL_GameController;

namespace eng::platform {

class SdlEventTranslator {
  public:
    // The window's size in SDL's window coordinates and in drawable pixels; they differ on
    // HiDPI screens, where the mouse still reports window coordinates. `frame` is where the
    // game's frame sits in the drawable pixels (the whole window when left empty): pointer
    // positions are given in its pixels, and a press in the bars around it lands on its edge.
    void setGeometry(int windowW, int windowH, int drawableW, int drawableH, FrameRect frame = {});

    // Appends what `event` means to the game, if anything.
    void translate(const SDL_Event& event, std::vector<Event>& out);

    bool pressed() const { return owner_ != Owner::None; }
    ~SdlEventTranslator();
    SdlEventTranslator() = default;
    SdlEventTranslator(const SdlEventTranslator&) = delete;
    SdlEventTranslator& operator=(const SdlEventTranslator&) = delete;
    // The gamepads open now (SDL's game-controller API opens each as it is plugged in).
    size_t gamepads() const { return pads_.size(); }
    void closePads();
    // Forgets everything: the geometry, the press, the gamepads (closed).
    void reset();

  private:
    enum class Owner { None, Mouse, Finger };
    void emit(Event::Kind kind, float x, float y, std::vector<Event>& out);
    float mouseX(int x) const;
    float mouseY(int y) const;

    int windowW_ = 1, windowH_ = 1, drawableW_ = 1, drawableH_ = 1;
    FrameRect frame_{0, 0, 1, 1};
    Owner owner_ = Owner::None;
    int64_t touchId_ = 0, fingerId_ = 0;
    float lastX_ = 0, lastY_ = 0;  // where a cancelled press is reported

    void key(const SDL_Event& event, std::vector<Event>& out);
    void pad(const SDL_Event& event, std::vector<Event>& out);
    struct Pad {
        _SDL_GameController* controller = nullptr;
        float stickX = 0, stickY = 0;  // the left stick as last reported, y up
    };
    std::map<int32_t, Pad> pads_;  // by SDL's joystick instance id
};

// A stick axis's raw value as the game takes it: -1..1, nothing inside its rest zone, in steps
// of 1/32 (so a resting stick's jitter makes no events).
float stickValue(int16_t raw);

// Escape, or the Back key of a phone's keyboard or a remote, pressed (not held and repeating).
bool isBackKey(const SDL_KeyboardEvent& key);

// F11, or Alt with Enter: switch between window and fullscreen.
bool isFullscreenToggle(const SDL_KeyboardEvent& key);

}  // namespace eng::platform
