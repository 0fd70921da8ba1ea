#include "engine/platform/browser.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace eng::platform {

namespace {
int g_cancelledReleases = 0;
bool g_pageHidden = false;
}  // namespace

void cancelNextReleases(int count) {
    if (count > 0) g_cancelledReleases += count;
}

bool takeCancelledRelease() {
    if (g_cancelledReleases == 0) return false;
    --g_cancelledReleases;
    return true;
}

void notePageHidden() {
    g_pageHidden = true;
}

void takePageEvents(std::vector<Event>& out) {
    if (!g_pageHidden) return;
    g_pageHidden = false;
    out.push_back({Event::Kind::Hidden, 0, 0});
}

#ifdef __EMSCRIPTEN__

// The page's script defines Module.chargeballSavesOut (web/pre.js); a page without it saves
// only in memory, which the page's own log says.
EM_JS(void, saveFolderOut, (), {
    if (Module.chargeballSavesOut) Module.chargeballSavesOut();
});

void persistSaveFolder() {
    saveFolderOut();
}

bool inBrowser() {
    return true;
}

#else

void persistSaveFolder() {}

bool inBrowser() {
    return false;
}

#endif

}  // namespace eng::platform

#ifdef __EMSCRIPTEN__
// Called by the page's script.
extern "C" {
EMSCRIPTEN_KEEPALIVE void chargeball_touch_cancelled(int count) {
    eng::platform::cancelNextReleases(count);
}
EMSCRIPTEN_KEEPALIVE void chargeball_page_hidden() {
    eng::platform::notePageHidden();
}
}
#endif
