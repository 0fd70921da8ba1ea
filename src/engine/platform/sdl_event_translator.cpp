// SDL events to pointer events, in drawable pixels with y up.
#include "engine/platform/internal/sdl_event_translator.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/platform/browser.h"

namespace eng::platform {

// Turns SDL events into engine events, appended to the caller's vector: translate() deals with
// pointers and the window itself, and passes keys to key() and controllers to pad(). Mouse and
// touch share one pointer. owner_ records which of them holds it, and a press by another is
// dropped until the holder lets go or the window loses it. Positions are first worked out in the
// window's y-up drawable pixels, then moved into the frame by emit(). Both steps use the sizes
// last given to setGeometry(), so after a resize it has to run before the next event is
// translated.
void SdlEventTranslator::setGeometry(int windowW, int windowH, int drawableW, int drawableH,
                                     FrameRect frame) {
    // Sizes of at least 1 keep the divisions in mouseX() and mouseY() defined, and the fallback to
    // the whole drawable keeps frame_.w - 1 and frame_.h - 1 from going negative, which the clamps
    // in emit() rely on.
    windowW_ = std::max(windowW, 1);
    windowH_ = std::max(windowH, 1);
    drawableW_ = std::max(drawableW, 1);
    drawableH_ = std::max(drawableH, 1);
    frame_ = frame.w > 0 && frame.h > 0 ? frame : FrameRect{0, 0, drawableW_, drawableH_};
}

// A mouse position names a window point; the game gets the bottom-left corner of the drawable
// pixels that point covers, so the top row is drawableH - scale and the bottom row 0 (before
// the frame's place in the window is taken off).
float SdlEventTranslator::mouseX(int x) const {
    return static_cast<float>(x) * drawableW_ / windowW_;
}
float SdlEventTranslator::mouseY(int y) const {
    // With a window 600 high and a drawable 1200 high, y = 0 gives 599 * 1200 / 600 = 1198 and y =
    // 599 gives 0. The cast comes first, so the product and the division are done in floats and
    // keep fractions.
    return static_cast<float>(windowH_ - 1 - y) * drawableH_ / windowH_;
}

// From the window's y-up drawable pixels to the frame's, kept inside the frame.
void SdlEventTranslator::emit(Event::Kind kind, float x, float y, std::vector<Event>& out) {
    Event e;
    e.kind = kind;
    // frame_.y counts down from the drawable's top, so the bar under the frame is what remains: a
    // drawable 1000 high with a frame 700 high at y = 100 leaves 200, and a y of 250 becomes 50 in
    // the frame.
    const float bottomBar = static_cast<float>(drawableH_ - frame_.y - frame_.h);
    e.x = std::clamp(x - frame_.x, 0.0f, static_cast<float>(frame_.w - 1));
    e.y = std::clamp(y - bottomBar, 0.0f, static_cast<float>(frame_.h - 1));
    // Remembered for the cancel sent when the window loses focus or is hidden, since that event
    // carries no position.
    lastX_ = e.x;
    lastY_ = e.y;
    out.push_back(e);
}

void SdlEventTranslator::translate(const SDL_Event& event, std::vector<Event>& out) {
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            const SDL_MouseButtonEvent& b = event.button;
            // SDL also makes mouse events out of touches. The finger cases below already report
            // those, so taking them here would count a touch twice.
            if (b.which == SDL_TOUCH_MOUSEID || b.button != SDL_BUTTON_LEFT) return;
            if (event.type == SDL_MOUSEBUTTONDOWN && owner_ == Owner::None) {
                owner_ = Owner::Mouse;
                emit(Event::Kind::PointerDown, mouseX(b.x), mouseY(b.y), out);
            } else if (event.type == SDL_MOUSEBUTTONUP && owner_ == Owner::Mouse) {
                // A release counts only while the mouse is the owner, so a button let go after the
                // press was cancelled sends nothing more.
                owner_ = Owner::None;
                emit(Event::Kind::PointerUp, mouseX(b.x), mouseY(b.y), out);
            }
            return;
        }
        case SDL_MOUSEMOTION: {
            const SDL_MouseMotionEvent& m = event.motion;
            // A finger holds the pointer: the mouse does not move it meanwhile.
            if (m.which == SDL_TOUCH_MOUSEID || owner_ == Owner::Finger) return;
            // Moves are sent with no button held too, so hovering works; a finger's moves are sent
            // only while it is the owner.
            emit(Event::Kind::PointerMove, mouseX(m.x), mouseY(m.y), out);
            return;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const SDL_TouchFingerEvent& f = event.tfinger;
            if (f.touchId == SDL_MOUSE_TOUCHID) return;  // touches made up from the mouse
            // SDL gives touches as fractions of the window with y down: on a 1600 x 1200 drawable,
            // (0.25, 0.25) becomes (400, 900). A touch at f.y = 0 gives 1200, one past the top
            // row, which emit() clamps.
            float x = f.x * drawableW_, y = (1 - f.y) * drawableH_;
            // Both ids must match, so a second finger can neither move nor end the first one's
            // press.
            bool ours = owner_ == Owner::Finger && f.touchId == touchId_ && f.fingerId == fingerId_;
            if (event.type == SDL_FINGERDOWN) {
                if (owner_ != Owner::None) return;
                owner_ = Owner::Finger;
                touchId_ = f.touchId;
                fingerId_ = f.fingerId;
                emit(Event::Kind::PointerDown, x, y, out);
            } else if (ours && event.type == SDL_FINGERMOTION) {
                emit(Event::Kind::PointerMove, x, y, out);
            } else if (event.type == SDL_FINGERUP) {
                // The page says which releases were cancelled touches (a system gesture took
                // the finger): the press ends without a release, so nothing is launched.
                bool cancelled = takeCancelledRelease();
                // The cancelled mark is asked for above on releases of other fingers as well;
                // returning before that call would leave theirs unasked.
                if (!ours) return;
                owner_ = Owner::None;
                emit(cancelled ? Event::Kind::PointerCancel : Event::Kind::PointerUp, x, y, out);
            }
            return;
        }
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_FOCUS_LOST:
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN:
                    // The release may never reach a window that has lost the input, so the press
                    // ends here, ahead of the window's own event. Clearing the owner means a
                    // minimise followed by a hide cancels only once.
                    if (owner_ != Owner::None) {
                        owner_ = Owner::None;
                        out.push_back({Event::Kind::PointerCancel, lastX_, lastY_});
                    }
                    out.push_back({event.window.event == SDL_WINDOWEVENT_FOCUS_LOST
                                       ? Event::Kind::FocusLost
                                       : Event::Kind::Minimised,
                                   0, 0});
                    return;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SHOWN:
                    out.push_back({Event::Kind::Restored, 0, 0});
                    return;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    // The size travels in x and y and is the frame's, as last set by
                    // setGeometry(), not the window size in the SDL event.
                    out.push_back({Event::Kind::Resized, static_cast<float>(frame_.w),
                                   static_cast<float>(frame_.h)});
                    return;
                default:
                    return;
            }
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            key(event, out);
            return;
        case SDL_CONTROLLERDEVICEADDED:
        case SDL_CONTROLLERDEVICEREMOVED:
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
        case SDL_CONTROLLERAXISMOTION:
            pad(event, out);
            return;
        case SDL_QUIT:
            out.push_back({Event::Kind::Quit, 0, 0});
            return;
        default:
            return;
    }
}

SdlEventTranslator::~SdlEventTranslator() {
    closePads();
}

// pads_ owns the open controllers. Emptying it lets reset() and the destructor both call this
// without closing one twice. It has to happen before SDL shuts down, which frees controllers still
// open.
void SdlEventTranslator::closePads() {
    for (auto& [id, p] : pads_) SDL_GameControllerClose(p.controller);
    pads_.clear();
}

// Sends no events: a held press ends without a PointerCancel and the pads go without a PadRemoved.
void SdlEventTranslator::reset() {
    closePads();
    windowW_ = windowH_ = drawableW_ = drawableH_ = 1;
    frame_ = {0, 0, 1, 1};
    owner_ = Owner::None;
    touchId_ = fingerId_ = 0;
    lastX_ = lastY_ = 0;
}

namespace {

// An empty result means the key is no action, while an unlisted key counts as Other. Escape and
// F11 must stay listed: their presses are caught earlier in key(), but their releases come through
// here.
std::optional<Action> keyAction(SDL_Keycode sym) {
    switch (sym) {
        case SDLK_SPACE:
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return Action::Press;
        case SDLK_UP:
            return Action::Up;
        case SDLK_DOWN:
            return Action::Down;
        case SDLK_LEFT:
            return Action::Left;
        case SDLK_RIGHT:
            return Action::Right;
        // Keys that are not a player's switch: modifiers, the window's own keys.
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
        case SDLK_F11:
        case SDLK_LSHIFT:
        case SDLK_RSHIFT:
        case SDLK_LCTRL:
        case SDLK_RCTRL:
        case SDLK_LALT:
        case SDLK_RALT:
        case SDLK_LGUI:
        case SDLK_RGUI:
        case SDLK_CAPSLOCK:
        case SDLK_NUMLOCKCLEAR:
        case SDLK_TAB:
            return std::nullopt;
        default:
            return Action::Other;
    }
}

// Here an empty result means Back, unlike in keyAction(), where it means nothing is sent.
std::optional<Action> buttonAction(uint8_t button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A:
            return Action::Press;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return Action::Up;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return Action::Down;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return Action::Left;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return Action::Right;
        case SDL_CONTROLLER_BUTTON_B:
        case SDL_CONTROLLER_BUTTON_START:
        case SDL_CONTROLLER_BUTTON_BACK:
            return std::nullopt;  // the Back action
        default:
            return Action::Other;
    }
}

}  // namespace

// Maps a raw axis to -1..1 in steps of 1/32, with a dead zone around the centre: 6000 is about
// 0.18 and gives 0, 7000 is about 0.214 and gives 7/32 = 0.21875. The coarse steps let pad() drop
// small jitters as unchanged.
float stickValue(int16_t raw) {
    constexpr float kRest = 0.2f;
    // The raw range is lopsided: -32768 / 32767 falls just below -1.
    float v = std::clamp(static_cast<float>(raw) / 32767.0f, -1.0f, 1.0f);
    if (std::abs(v) < kRest) return 0;
    return std::round(v * 32) / 32;
}

void SdlEventTranslator::key(const SDL_Event& event, std::vector<Event>& out) {
    const SDL_KeyboardEvent& k = event.key;
    if (event.type == SDL_KEYDOWN && isBackKey(k)) {
        out.push_back({Event::Kind::Back, 0, 0});
        return;
    }
    // A held key gives one ActionDown however long it repeats, and Alt+Enter does not also count
    // as Press.
    if (k.repeat || isFullscreenToggle(k)) return;
    std::optional<Action> a = keyAction(k.keysym.sym);
    if (!a) return;
    Event e{event.type == SDL_KEYDOWN ? Event::Kind::ActionDown : Event::Kind::ActionUp, 0, 0};
    e.action = *a;
    e.device = Device::Keyboard;
    out.push_back(e);
}

void SdlEventTranslator::pad(const SDL_Event& event, std::vector<Event>& out) {
    switch (event.type) {
        case SDL_CONTROLLERDEVICEADDED: {
            // For an added device `which` is an index to open; in the removal and input events it
            // is the instance id, which is why pads_ is keyed by that.
            SDL_GameController* c = SDL_GameControllerOpen(event.cdevice.which);
            if (!c) return;
            const int32_t id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
            if (pads_.count(id)) {
                SDL_GameControllerClose(c);  // opened twice: SDL counts the opens
                return;
            }
            pads_[id].controller = c;
            out.push_back({Event::Kind::PadAdded, 0, 0});
            return;
        }
        case SDL_CONTROLLERDEVICEREMOVED: {
            auto it = pads_.find(event.cdevice.which);
            if (it == pads_.end()) return;
            SDL_GameControllerClose(it->second.controller);
            pads_.erase(it);
            out.push_back({Event::Kind::PadRemoved, 0, 0});
            return;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            if (!pads_.count(event.cbutton.which)) return;
            const bool down = event.type == SDL_CONTROLLERBUTTONDOWN;
            std::optional<Action> a = buttonAction(event.cbutton.button);
            if (!a) {
                // Back is sent on the press alone; the release has no event.
                if (down) out.push_back({Event::Kind::Back, 0, 0});
                return;
            }
            Event e{down ? Event::Kind::ActionDown : Event::Kind::ActionUp, 0, 0};
            e.action = *a;
            e.device = Device::Gamepad;
            out.push_back(e);
            return;
        }
        case SDL_CONTROLLERAXISMOTION: {
            auto it = pads_.find(event.caxis.which);
            if (it == pads_.end()) return;
            Pad& p = it->second;
            const float v = stickValue(event.caxis.value);
            // An SDL event carries one axis but a Stick event carries both, so the other comes
            // from the pad's stored value.
            float x = p.stickX, y = p.stickY;
            if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX)
                x = v;
            else if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)
                y = v == 0 ? 0 : -v;  // SDL's y is down
            else
                return;
            // Exact comparison works because the values are already rounded: raw 16384 and then
            // 16400 both give 0.5, and the second sends nothing.
            if (x == p.stickX && y == p.stickY) return;
            p.stickX = x;
            p.stickY = y;
            out.push_back({Event::Kind::Stick, x, y});
            return;
        }
        default:
            return;
    }
}

// False for repeats and releases, so holding the key goes back one step only.
bool isBackKey(const SDL_KeyboardEvent& key) {
    if (key.type != SDL_KEYDOWN || key.repeat) return false;
    return key.keysym.sym == SDLK_ESCAPE || key.keysym.sym == SDLK_AC_BACK;
}

bool isFullscreenToggle(const SDL_KeyboardEvent& key) {
    if (key.type != SDL_KEYDOWN || key.repeat) return false;
    SDL_Keycode sym = key.keysym.sym;
    if (sym == SDLK_F11) return true;
    return (sym == SDLK_RETURN || sym == SDLK_KP_ENTER) && (key.keysym.mod & KMOD_ALT);
}

}  // namespace eng::platform
