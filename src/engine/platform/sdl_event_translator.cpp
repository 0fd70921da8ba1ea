// SDL events to pointer events, in drawable pixels with y up.
#include "engine/platform/internal/sdl_event_translator.h"

#include <SDL2/SDL.h>

#include <algorithm>

#include "engine/platform/browser.h"

namespace eng::platform {

void SdlEventTranslator::setGeometry(int windowW, int windowH, int drawableW, int drawableH,
                                     FrameRect frame) {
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
    return static_cast<float>(windowH_ - 1 - y) * drawableH_ / windowH_;
}

// From the window's y-up drawable pixels to the frame's, kept inside the frame.
void SdlEventTranslator::emit(Event::Kind kind, float x, float y, std::vector<Event>& out) {
    Event e;
    e.kind = kind;
    const float bottomBar = static_cast<float>(drawableH_ - frame_.y - frame_.h);
    e.x = std::clamp(x - frame_.x, 0.0f, static_cast<float>(frame_.w - 1));
    e.y = std::clamp(y - bottomBar, 0.0f, static_cast<float>(frame_.h - 1));
    lastX_ = e.x;
    lastY_ = e.y;
    out.push_back(e);
}

void SdlEventTranslator::translate(const SDL_Event& event, std::vector<Event>& out) {
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            const SDL_MouseButtonEvent& b = event.button;
            if (b.which == SDL_TOUCH_MOUSEID || b.button != SDL_BUTTON_LEFT) return;
            if (event.type == SDL_MOUSEBUTTONDOWN && owner_ == Owner::None) {
                owner_ = Owner::Mouse;
                emit(Event::Kind::PointerDown, mouseX(b.x), mouseY(b.y), out);
            } else if (event.type == SDL_MOUSEBUTTONUP && owner_ == Owner::Mouse) {
                owner_ = Owner::None;
                emit(Event::Kind::PointerUp, mouseX(b.x), mouseY(b.y), out);
            }
            return;
        }
        case SDL_MOUSEMOTION: {
            const SDL_MouseMotionEvent& m = event.motion;
            // A finger holds the pointer: the mouse does not move it meanwhile.
            if (m.which == SDL_TOUCH_MOUSEID || owner_ == Owner::Finger) return;
            emit(Event::Kind::PointerMove, mouseX(m.x), mouseY(m.y), out);
            return;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const SDL_TouchFingerEvent& f = event.tfinger;
            if (f.touchId == SDL_MOUSE_TOUCHID) return;  // touches made up from the mouse
            float x = f.x * drawableW_, y = (1 - f.y) * drawableH_;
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
                    out.push_back({Event::Kind::Resized, static_cast<float>(frame_.w),
                                   static_cast<float>(frame_.h)});
                    return;
                default:
                    return;
            }
        case SDL_KEYDOWN:
            if (isBackKey(event.key)) out.push_back({Event::Kind::Back, 0, 0});
            return;
        case SDL_QUIT:
            out.push_back({Event::Kind::Quit, 0, 0});
            return;
        default:
            return;
    }
}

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
