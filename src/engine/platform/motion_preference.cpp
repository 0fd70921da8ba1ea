#include "engine/platform/motion_preference.h"

#include <optional>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace eng::platform {

namespace {
std::optional<bool> g_setForTests;
}

#ifdef __EMSCRIPTEN__
// The suite run under node has no window and no such wish.
EM_JS(bool, pageWantsLessMotion, (), {
    if (typeof window != 'undefined' && window.matchMedia)
        return window.matchMedia('(prefers-reduced-motion: reduce)').matches;
    return false;
});
#endif

bool prefersReducedMotion() {
    if (g_setForTests) return *g_setForTests;
#ifdef __EMSCRIPTEN__
    return pageWantsLessMotion();
#else
    return false;
#endif
}

void setReducedMotionForTests(bool reduced) {
    g_setForTests = reduced;
}

}  // namespace eng::platform
