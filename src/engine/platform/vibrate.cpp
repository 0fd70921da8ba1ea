// Vibration through SDL's haptic devices (on phones, the vibrator), opened on first use; in a
// browser through the page's vibration call.
#include "engine/platform/vibrate.h"

#include <SDL2/SDL.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <algorithm>
#include <string>

#include "engine/base/log.h"

namespace eng {
namespace {

constexpr int kLongestMs = 5000;

struct Haptic {
    bool probed = false;
    SDL_Haptic* device = nullptr;
    bool canRumble = false;
};

Haptic& haptic() {
    static Haptic h;
    if (!h.probed) {
        h.probed = true;
        if (SDL_InitSubSystem(SDL_INIT_HAPTIC) == 0 && SDL_NumHaptics() > 0) {
            h.device = SDL_HapticOpen(0);
            h.canRumble = h.device && SDL_HapticRumbleInit(h.device) == 0;
        }
    }
    return h;
}

#ifdef __EMSCRIPTEN__
// A phone's browser buzzes through navigator.vibrate where it has one (not on every phone).
// clang-format off
EM_JS(bool, browserVibrate, (int ms), {
    return typeof navigator !== 'undefined' && typeof navigator.vibrate === 'function' &&
           navigator.vibrate(ms);
});
// clang-format on
#endif

}  // namespace

void Vibrate(int milliseconds) {
    if (milliseconds <= 0) return;
    int ms = std::min(milliseconds, kLongestMs);
#ifdef __EMSCRIPTEN__
    if (browserVibrate(ms)) return;
#endif
    Haptic& h = haptic();
    if (h.canRumble && SDL_HapticRumblePlay(h.device, 0.75f, static_cast<Uint32>(ms)) == 0) return;
    log::debug("vibrate " + std::to_string(ms) + " ms");
}

}  // namespace eng
