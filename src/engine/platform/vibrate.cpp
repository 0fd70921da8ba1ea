// Vibration through SDL's haptic devices (on phones, the vibrator), opened on first use.
#include "engine/platform/vibrate.h"

#include <SDL2/SDL.h>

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

}  // namespace

void Vibrate(int milliseconds) {
    if (milliseconds <= 0) return;
    int ms = std::min(milliseconds, kLongestMs);
    Haptic& h = haptic();
    if (h.canRumble && SDL_HapticRumblePlay(h.device, 0.75f, static_cast<Uint32>(ms)) == 0) return;
    log::debug("vibrate " + std::to_string(ms) + " ms");
}

}  // namespace eng
