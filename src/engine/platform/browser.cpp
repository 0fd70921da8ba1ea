#include "engine/platform/browser.h"

#include "engine/base/log.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace eng::platform {

namespace {
int g_cancelledReleases = 0;
bool g_pageHidden = false;
bool g_browserBack = false;
bool g_browserBackTaken = false;  // the events taken last held the browser's Back
bool g_graphicsLost = false, g_graphicsRestored = false;
bool g_screenKeptOn = false;
int g_frames = 0;  // frames that took the page's events: the game's frames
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

void noteBrowserBack() {
    g_browserBack = true;
}

void noteGraphicsLost() {
    g_graphicsLost = true;
}

void noteGraphicsRestored() {
    g_graphicsRestored = true;
}

void takePageEvents(std::vector<Event>& out) {
    ++g_frames;
    if (g_pageHidden) out.push_back({Event::Kind::Hidden, 0, 0});
    if (g_browserBack) out.push_back({Event::Kind::Back, 0, 0});
    g_browserBackTaken = g_browserBack;
    if (g_graphicsLost) out.push_back({Event::Kind::GraphicsLost, 0, 0});
    if (g_graphicsRestored) out.push_back({Event::Kind::GraphicsRestored, 0, 0});
    g_pageHidden = g_browserBack = g_graphicsLost = g_graphicsRestored = false;
    takeBrowserGamepads(out);
}

int pageFrames() {
    return g_frames;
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

// Module.chargeballLeave is web/back.js's; the suite run under node has no page and none.
EM_JS(bool, pageLeave, (bool go), {
    if (!Module['chargeballLeave']) return false;
    if (go) Module['chargeballLeave']();
    return true;
});

bool leavePage() {
    const bool go = g_browserBackTaken;
    if (!pageLeave(go)) return false;
    if (!go)
        log::debug("back: a key's Back leaves the page as it is; the browser's Back leaves it");
    return true;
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

bool leavePage() {
    return false;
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
EMSCRIPTEN_KEEPALIVE void chargeball_browser_back() {
    eng::platform::noteBrowserBack();
}
// The game's frames so far: the page and its test wait on them rather than on time.
EMSCRIPTEN_KEEPALIVE int chargeball_frames() {
    return eng::platform::pageFrames();
}
EMSCRIPTEN_KEEPALIVE void chargeball_graphics_lost() {
    eng::platform::noteGraphicsLost();
}
EMSCRIPTEN_KEEPALIVE void chargeball_graphics_restored() {
    eng::platform::noteGraphicsRestored();
}
}
#endif
