// SDL events become the game's pointer: y flipped, HiDPI scaled, inside the game's frame when
// the window has bars, one pointer shared by the mouse and the first finger, touches not counted
// twice; the window going out of sight and the Back keys become events of their own.
#include "engine/platform/internal/sdl_event_translator.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/platform/browser.h"

namespace {

using eng::platform::Event;
using eng::platform::SdlEventTranslator;
using Kind = Event::Kind;

// Builds a zeroed event, so a field no test sets is 0. The defaults describe a left click from a
// real mouse; a test passes SDL_TOUCH_MOUSEID as which to imitate the mouse events SDL makes up
// from touches.
SDL_Event mouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.which = which;
    e.button.x = x;
    e.button.y = y;
    return e;
}
SDL_Event down(int x, int y) {
    return mouseButton(SDL_MOUSEBUTTONDOWN, x, y);
}
SDL_Event up(int x, int y) {
    return mouseButton(SDL_MOUSEBUTTONUP, x, y);
}
SDL_Event motion(int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = which;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}
// Finger positions run from 0 to 1 across the window, unlike the mouse's window points, so they
// need no window size to become drawable pixels. The default touch id 7 only has to differ from
// SDL_MOUSE_TOUCHID, which would mark the finger as made up from the mouse.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y, SDL_TouchID touch = 7) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = touch;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}
// Leaves data1 and data2 at 0, so the size a Resized event reports can only come from the geometry
// the translator was given.
SDL_Event window(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}
SDL_Event quit() {
    SDL_Event e{};
    e.type = SDL_QUIT;
    return e;
}

// For pointer events x and y are a position in the frame's pixels with y up; for Resized they hold
// the frame's width and height, and the remaining kinds expect 0, 0.
struct Expected {
    Kind kind;
    float x, y;
};

// The window's size is in points and the drawable's in pixels; their ratio is the HiDPI scale. 640
// points over 1280 pixels doubles every mouse coordinate.
struct Case {
    const char* name;
    int windowW, windowH, drawableW, drawableH;
    std::vector<SDL_Event> events;
    std::vector<Expected> expected;
    eng::platform::FrameRect frame{};  // the game's frame in drawable pixels; empty: all of it
};

class PlatformPointer : public ::testing::TestWithParam<Case> {};

// One translator takes the whole list, so a held press, the finger that owns the pointer and the
// last position carry over from event to event. The count is asserted before the loop because the
// loop indexes the expected list by the translator's output.
TEST_P(PlatformPointer, Translates) {
    const Case& c = GetParam();
    SdlEventTranslator translator;
    translator.setGeometry(c.windowW, c.windowH, c.drawableW, c.drawableH, c.frame);
    std::vector<Event> out;
    for (const SDL_Event& e : c.events) translator.translate(e, out);
    ASSERT_EQ(out.size(), c.expected.size());
    for (size_t i = 0; i < out.size(); ++i) {
        EXPECT_EQ(out[i].kind, c.expected[i].kind) << "event " << i;
        EXPECT_FLOAT_EQ(out[i].x, c.expected[i].x) << "event " << i;
        EXPECT_FLOAT_EQ(out[i].y, c.expected[i].y) << "event " << i;
    }
}

constexpr SDL_TouchID kMouseTouches = SDL_MOUSE_TOUCHID;

// The mouse's y is flipped in window points and scaled afterwards: y 50 in a 360-point window at
// twice the scale gives (360 - 1 - 50) * 2 = 618, not 619. Fingers have no such step: 0.5 of 480
// is 240 where the mouse at 240 gives 239, and a finger at the very top is held to 599 of 600. The
// frame's offset comes off last, then the result is clamped: 150 - 144 = 6 in the pillarboxed
// case, while 990 - 144 = 846 stops at 710. Of the two size events only SIZE_CHANGED gives a
// Resized.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlatformPointer,
    ::testing::Values(
        Case{"MouseDownMoveUpWithYUp",
             640,
             480,
             640,
             480,
             {down(10, 0), motion(20, 479), up(20, 479)},
             {{Kind::PointerDown, 10, 479}, {Kind::PointerMove, 20, 0}, {Kind::PointerUp, 20, 0}}},
        Case{"HiDpiScalesWindowPointsToDrawablePixels",
             640,
             360,
             1280,
             720,
             {down(100, 50), motion(639, 359)},
             {{Kind::PointerDown, 200, 618}, {Kind::PointerMove, 1278, 0}}},
        Case{"OnlyTheLeftButtonAndRealMiceCount",
             640,
             480,
             640,
             480,
             {mouseButton(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_BUTTON_RIGHT),
              mouseButton(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID),
              motion(5, 5, SDL_TOUCH_MOUSEID), up(5, 5)},
             {}},
        Case{"FirstFingerIsThePointerOthersAreIgnored",
             400,
             300,
             800,
             600,
             {finger(SDL_FINGERDOWN, 1, 0.25f, 0.25f), finger(SDL_FINGERDOWN, 2, 0.9f, 0.9f),
              finger(SDL_FINGERMOTION, 2, 0.8f, 0.8f), finger(SDL_FINGERMOTION, 1, 0.5f, 0.5f),
              finger(SDL_FINGERUP, 2, 0.8f, 0.8f), finger(SDL_FINGERUP, 1, 0.5f, 1.0f),
              finger(SDL_FINGERDOWN, 2, 0.0f, 0.0f)},
             {{Kind::PointerDown, 200, 450},
              {Kind::PointerMove, 400, 300},
              {Kind::PointerUp, 400, 0},
              {Kind::PointerDown, 0, 599}}},
        Case{"TouchMadeUpFromTheMouseIsIgnored",
             640,
             480,
             640,
             480,
             {finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f, kMouseTouches), down(320, 240),
              finger(SDL_FINGERUP, 1, 0.5f, 0.5f, kMouseTouches), up(320, 240)},
             {{Kind::PointerDown, 320, 239}, {Kind::PointerUp, 320, 239}}},
        Case{"MouseWaitsWhileAFingerHoldsThePointer",
             640,
             480,
             640,
             480,
             {finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f), down(10, 10), motion(11, 11), up(11, 11),
              finger(SDL_FINGERUP, 1, 0.5f, 0.5f)},
             {{Kind::PointerDown, 320, 240}, {Kind::PointerUp, 320, 240}}},
        Case{"FocusLossCancelsAHeldPointerOnce",
             640,
             480,
             640,
             480,
             {down(10, 470), motion(30, 460), window(SDL_WINDOWEVENT_FOCUS_LOST), up(30, 460),
              window(SDL_WINDOWEVENT_FOCUS_LOST)},
             {{Kind::PointerDown, 10, 9},
              {Kind::PointerMove, 30, 19},
              {Kind::PointerCancel, 30, 19},
              {Kind::FocusLost, 0, 0},
              {Kind::FocusLost, 0, 0}}},
        // A 16:9 frame in a wide window: bars of 144 and 145 pixels at the sides. A press in a
        // bar lands on the frame's nearest edge.
        Case{"PillarboxedPositionsAreTheFrames",
             1000,
             400,
             1000,
             400,
             {down(150, 0), motion(50, 200), motion(990, 399), up(810, 200)},
             {{Kind::PointerDown, 6, 399},
              {Kind::PointerMove, 0, 199},
              {Kind::PointerMove, 710, 0},
              {Kind::PointerUp, 666, 199}},
             {144, 0, 711, 400}},
        // And in a tall one: 288 pixels below the frame, 287 above it; HiDPI doubles them.
        Case{"LetterboxedPositionsAreTheFrames",
             200,
             400,
             400,
             800,
             {down(100, 150), motion(100, 5), up(100, 395), window(SDL_WINDOWEVENT_SIZE_CHANGED)},
             {{Kind::PointerDown, 200, 210},
              {Kind::PointerMove, 200, 224},
              {Kind::PointerUp, 200, 0},
              {Kind::Resized, 400, 225}},
             {0, 287, 400, 225}},
        // Out of sight and back: a held press is cancelled first; the window's twin events
        // (X says hidden and minimised at once) each come through.
        Case{"MinimisedAndRestored",
             640,
             480,
             640,
             480,
             {down(10, 10), window(SDL_WINDOWEVENT_HIDDEN), window(SDL_WINDOWEVENT_MINIMIZED),
              window(SDL_WINDOWEVENT_SHOWN), window(SDL_WINDOWEVENT_RESTORED)},
             {{Kind::PointerDown, 10, 469},
              {Kind::PointerCancel, 10, 469},
              {Kind::Minimised, 0, 0},
              {Kind::Minimised, 0, 0},
              {Kind::Restored, 0, 0},
              {Kind::Restored, 0, 0}}},
        Case{"QuitAndResize",
             320,
             200,
             640,
             400,
             {quit(), window(SDL_WINDOWEVENT_SIZE_CHANGED), window(SDL_WINDOWEVENT_RESIZED)},
             {{Kind::Quit, 0, 0}, {Kind::Resized, 640, 400}}}),
    [](const auto& info) { return std::string(info.param.name); });

// The page announces cancelled touches before their releases arrive: the primary finger's becomes
// a cancel, a later finger's is used up without an event, and the next press is an ordinary one.
TEST(PlatformPointerCancel, AnnouncedReleasesCancelThePressInsteadOfReleasingIt) {
    SdlEventTranslator translator;
    translator.setGeometry(640, 480, 640, 480);
    std::vector<Event> out;
    // Finger 1 takes the pointer, so finger 2's press gives no event, yet both are down and both
    // releases count below.
    translator.translate(finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f), out);
    translator.translate(finger(SDL_FINGERDOWN, 2, 0.9f, 0.9f), out);
    // The count belongs to no translator, since the call names none. It must come before the
    // releases it covers, and each finger release that follows uses up one.
    eng::platform::cancelNextReleases(2);  // a system gesture took both fingers
    // This release takes the first of the two although finger 2 never held the pointer. If it did
    // not, one would be left over and finger 3's ordinary release would turn into a cancel.
    translator.translate(finger(SDL_FINGERUP, 2, 0.9f, 0.9f), out);
    // The second announced release belongs to the finger holding the pointer, so it ends the press
    // as a PointerCancel where a PointerUp would otherwise come.
    translator.translate(finger(SDL_FINGERUP, 1, 0.25f, 0.5f), out);
    translator.translate(finger(SDL_FINGERDOWN, 3, 0.5f, 0.5f), out);
    translator.translate(finger(SDL_FINGERUP, 3, 0.5f, 0.5f), out);
    std::vector<Kind> kinds;
    for (const Event& e : out) kinds.push_back(e.kind);
    // Finger 1 gives the down and the cancel, finger 3 the down and the up; finger 2 leaves no
    // trace.
    EXPECT_EQ(kinds, (std::vector<Kind>{Kind::PointerDown, Kind::PointerCancel, Kind::PointerDown,
                                        Kind::PointerUp}));
    // Nothing may be left in the shared count, or it would cancel a release in whichever test runs
    // next in this process.
    EXPECT_FALSE(eng::platform::takeCancelledRelease());
}

// Each key is put to isBackKey and also sent through a translator, so the predicate and the event
// stream cannot drift apart.
TEST(PlatformBackKeys, EscapeAndTheBackKeyAreTheBackAction) {
    struct Case {
        Uint32 type;
        SDL_Keycode sym;
        Uint8 repeat;
        bool back;
    };
    const Case cases[] = {
        {SDL_KEYDOWN, SDLK_ESCAPE, 0, true},     {SDL_KEYDOWN, SDLK_AC_BACK, 0, true},
        {SDL_KEYDOWN, SDLK_ESCAPE, 1, false},  // held down: once only
        {SDL_KEYUP, SDLK_ESCAPE, 0, false},      {SDL_KEYUP, SDLK_AC_BACK, 0, false},
        {SDL_KEYDOWN, SDLK_BACKSPACE, 0, false}, {SDL_KEYDOWN, SDLK_q, 0, false},
    };
    for (const Case& c : cases) {
        SDL_Event e{};
        e.type = c.type;
        // SDL_Event is a union whose members begin with the type, so this names the same storage
        // as the line above; isBackKey sees only the key member and reads its type from there.
        e.key.type = c.type;
        e.key.keysym.sym = c.sym;
        e.key.repeat = c.repeat;
        SCOPED_TRACE(SDL_GetKeyName(c.sym));
        EXPECT_EQ(eng::platform::isBackKey(e.key), c.back);
        // A fresh translator without geometry is enough, because a key has no position to convert.
        SdlEventTranslator translator;
        std::vector<Event> out;
        translator.translate(e, out);
        // Other keys are actions of their own (engine/input/actions.h), never the Back action.
        const auto backs = std::count_if(out.begin(), out.end(),
                                         [](const Event& ev) { return ev.kind == Kind::Back; });
        EXPECT_EQ(backs, c.back ? 1 : 0);
        // A Back key must give the Back event and nothing beside it, or one press would act twice.
        if (c.back) {
            EXPECT_EQ(out.size(), 1u);
        }
    }
}

// Only the predicate is tested here. Either Alt key works with either Enter key, Enter without Alt
// does nothing, and Alt with another key such as F10 is no toggle. A repeat is refused because
// holding F11 would otherwise flip the window back and forth.
TEST(PlatformFullscreenKeys, F11AndAltEnterToggle) {
    struct Case {
        Uint32 type;
        SDL_Keycode sym;
        Uint16 mod;
        Uint8 repeat;
        bool toggles;
    };
    const Case cases[] = {
        {SDL_KEYDOWN, SDLK_F11, KMOD_NONE, 0, true},
        {SDL_KEYDOWN, SDLK_RETURN, KMOD_LALT, 0, true},
        {SDL_KEYDOWN, SDLK_KP_ENTER, KMOD_RALT, 0, true},
        {SDL_KEYDOWN, SDLK_RETURN, KMOD_NONE, 0, false},
        {SDL_KEYDOWN, SDLK_F11, KMOD_NONE, 1, false},  // held down: once only
        {SDL_KEYUP, SDLK_F11, KMOD_NONE, 0, false},
        {SDL_KEYDOWN, SDLK_F10, KMOD_LALT, 0, false},
    };
    for (const Case& c : cases) {
        SDL_Event e{};
        e.type = c.type;
        e.key.type = c.type;
        e.key.keysym.sym = c.sym;
        e.key.keysym.mod = c.mod;
        e.key.repeat = c.repeat;
        EXPECT_EQ(eng::platform::isFullscreenToggle(e.key), c.toggles) << SDL_GetKeyName(c.sym);
    }
}

}  // namespace
