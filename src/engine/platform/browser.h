// The page the web build runs in, as the game sees it: what the page tells the engine (a touch
// the system cancelled, the page hidden) and what the engine asks of it (the save folder written
// out to the browser's lasting storage). Outside a browser the page never calls in and every
// request does nothing, so the same code runs everywhere.
#pragma once

#include <vector>

#include "engine/platform/event.h"

namespace eng::platform {

// The next `count` finger releases are cancelled touches, not releases (the page calls this
// from its touchcancel handler, before the window sees the touches end).
void cancelNextReleases(int count);
// True once for each release announced by cancelNextReleases.
bool takeCancelledRelease();

// The page was hidden since the last call (another tab, the phone locked): appends one Hidden
// event to `out`.
void takePageEvents(std::vector<Event>& out);
void notePageHidden();

// Writes the save folder out to the browser's lasting storage, right after the save file was
// flushed; a failure is logged by the page and the game goes on. Nothing to do elsewhere.
void persistSaveFolder();

// True in the web build.
bool inBrowser();

}  // namespace eng::platform
