// Gamepads in a browser, through the page's Gamepad API (navigator.getGamepads, read once a
// frame; the browser's standard mapping: 0 A, 1 B, 8 Back, 9 Start, 12 to 15 the d-pad, axes 0
// and 1 the left stick): the same events as SDL's game-controller API gives natively. A pad
// shows up once a button of it has been pressed, as browsers do.
#include <array>
#include <cmath>
#include <vector>

#include "engine/platform/browser.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace eng::platform {

namespace {

#ifdef __EMSCRIPTEN__
// The buttons held as bits (-1: no pad there), the stick into axes[0..1]. Names of the page's
// own objects go quoted: the script's minifier renames every dotted one it does not know.
EM_JS(int, browserPadState, (int index, float* axes), {
    var nav = typeof window != 'undefined' && typeof navigator != 'undefined' ? navigator : null;
    var pads = nav && nav['getGamepads'] ? nav['getGamepads']() : null;
    var p = pads && pads[index];
    if (!p || p['connected'] == false) return -1;
    var bits = 0;
    var buttons = p['buttons'] || [];
    for (var i = 0; i < 17 && i < buttons.length; i++) {
        var b = buttons[i];
        if (b && (b['pressed'] || b['value'] > 0.5)) bits |= 1 << i;
    }
    var a = p['axes'] || [];
    HEAPF32[axes >> 2] = a.length > 0 ? a[0] : 0;
    HEAPF32[(axes >> 2) + 1] = a.length > 1 ? a[1] : 0;
    return bits;
});
#else
int browserPadState(int, float*) {
    return -1;
}
#endif

constexpr int kPads = 4;

struct PadState {
    bool connected = false;
    int buttons = 0;
    float x = 0, y = 0;
};
std::array<PadState, kPads> g_pads;

// The standard mapping's button as the game's action; false for a Back button.
bool padAction(int button, Action& out) {
    switch (button) {
        case 0:
            out = Action::Press;
            return true;
        case 1:
        case 8:
        case 9:
            return false;
        case 12:
            out = Action::Up;
            return true;
        case 13:
            out = Action::Down;
            return true;
        case 14:
            out = Action::Left;
            return true;
        case 15:
            out = Action::Right;
            return true;
        default:
            out = Action::Other;
            return true;
    }
}

float stickOf(float v) {
    if (!std::isfinite(v) || std::abs(v) < 0.2f) return 0;
    return std::round(std::fmax(-1.0f, std::fmin(1.0f, v)) * 32) / 32;
}

}  // namespace

void takeBrowserGamepads(std::vector<Event>& out) {
    if (!inBrowser()) return;
    for (int i = 0; i < kPads; ++i) {
        float axes[2] = {0, 0};
        const int bits = browserPadState(i, axes);
        PadState& s = g_pads[static_cast<size_t>(i)];
        if (bits < 0) {
            if (s.connected) out.push_back({Event::Kind::PadRemoved, 0, 0});
            s = PadState{};
            continue;
        }
        if (!s.connected) out.push_back({Event::Kind::PadAdded, 0, 0});
        s.connected = true;
        for (int b = 0; b < 17; ++b) {
            const bool was = s.buttons & (1 << b), is = bits & (1 << b);
            if (was == is) continue;
            Action a = Action::Press;
            if (!padAction(b, a)) {
                if (is) out.push_back({Event::Kind::Back, 0, 0});
                continue;
            }
            Event e{is ? Event::Kind::ActionDown : Event::Kind::ActionUp, 0, 0};
            e.action = a;
            e.device = Device::Gamepad;
            out.push_back(e);
        }
        s.buttons = bits;
        const float x = stickOf(axes[0]), y = -stickOf(axes[1]);  // the page's y is down
        if (x != s.x || y != s.y) out.push_back({Event::Kind::Stick, x, y == 0 ? 0 : y});
        s.x = x;
        s.y = y;
    }
}

}  // namespace eng::platform
