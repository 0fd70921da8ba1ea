/*
 * Keeps what the page reports in file-level flags and a counter until the engine asks for it. The
 * exported C functions at the end only record; takePageEvents and takeCancelledRelease later read
 * the record and use it up. Requests to the page go straight to its script in a web build.
 */
#include "engine/platform/browser.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace eng::platform {

namespace {
int g_cancelledReleases = 0;
bool g_pageHidden = false;
bool g_graphicsLost = false, g_graphicsRestored = false;
bool g_screenKeptOn = false;
}  // namespace

void cancelNextReleases(int count) {
    // Counts add up: 1 and then 2 give three true takes. Zero or less is ignored, so the counter
    // never goes negative and the test for zero in takeCancelledRelease is enough.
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

void noteGraphicsLost() {
    g_graphicsLost = true;
}

void noteGraphicsRestored() {
    g_graphicsRestored = true;
}

void takePageEvents(std::vector<Event>& out) {
    if (g_pageHidden) out.push_back({Event::Kind::Hidden, 0, 0});
    if (g_graphicsLost) out.push_back({Event::Kind::GraphicsLost, 0, 0});
    if (g_graphicsRestored) out.push_back({Event::Kind::GraphicsRestored, 0, 0});
    // Cleared so each is reported once. Flags don't count: two hides between calls give one Hidden
    // event.
    g_pageHidden = g_graphicsLost = g_graphicsRestored = false;
}

bool screenKeptOn() {
    return g_screenKeptOn;
}

#ifdef __EMSCRIPTEN__

// The page's script defines Module.chargeballSavesOut (web/pre.js); a page without it saves
// only in memory, which the page's own log says. The page's names are quoted: the script's
// minifier renames every dotted one.
EM_JS(void, saveFolderOut, (), {
    if (Module['chargeballSavesOut']) Module['chargeballSavesOut']();
});

void persistSaveFolder() {
    saveFolderOut();
}

// Module.chargeballKeepAwake is web/wake-lock.js's.
EM_JS(void, pageKeepAwake, (bool on), {
    if (Module['chargeballKeepAwake']) Module['chargeballKeepAwake'](on);
});

void keepScreenOn(bool on) {
    // The page is called only on a change, so a first call with false does nothing.
    if (on == g_screenKeptOn) return;
    g_screenKeptOn = on;
    pageKeepAwake(on);
}

bool inBrowser() {
    return true;
}

#else

void persistSaveFolder() {}

// Only remembered, so screenKeptOn still answers with the last request.
void keepScreenOn(bool on) {
    g_screenKeptOn = on;
}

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
EMSCRIPTEN_KEEPALIVE void chargeball_graphics_lost() {
    eng::platform::noteGraphicsLost();
}
EMSCRIPTEN_KEEPALIVE void chargeball_graphics_restored() {
    eng::platform::noteGraphicsRestored();
}
}
#endif
