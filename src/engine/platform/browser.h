// The page the web build runs in, as the game sees it: what the page tells the engine (a touch
// the system cancelled, the page hidden, the browser's Back, the graphics taken away and given
// back) and what the engine asks of it (the save folder written out to the browser's lasting
// storage, the screen kept on, the page left by the browser's Back). Outside a browser the page
// never calls in and every request does nothing, so the same code runs everywhere.
#pragma once

#include <vector>

#include "engine/platform/event.h"

namespace eng::platform {

// The next `count` finger releases are cancelled touches, not releases (the page calls this
// from its touchcancel handler, before the window sees the touches end).
void cancelNextReleases(int count);
// True once for each release announced by cancelNextReleases.
bool takeCancelledRelease();

// What happened to the page since the last call, appended to `out` in this order: one Hidden
// event when it was hidden (another tab, the phone locked), one Back when the browser's Back was
// pressed (its button, a phone's back gesture: the page keeps it from leaving), then one
// GraphicsLost when the browser took the drawing context away and one GraphicsRestored once it
// gave it back.
// Called once a frame, by the frame's first step.
void takePageEvents(std::vector<Event>& out);
// The page's gamepads (the Gamepad API) as this frame's events, natively none
// (browser_gamepads.cpp); takePageEvents takes them too.
void takeBrowserGamepads(std::vector<Event>& out);
// How many frames have taken the page's events: the game's frames so far.
int pageFrames();
void notePageHidden();
void noteBrowserBack();
void noteGraphicsLost();
void noteGraphicsRestored();

// While a stage is being played the screen must not dim and lock: the page holds a screen
// wake lock then (asked for at once and again at each tap and each return to the page) and lets
// it go when asked to. A desktop window needs nothing: SDL keeps the screen saver off.
void keepScreenOn(bool on);
bool screenKeptOn();

// Writes the save folder out to the browser's lasting storage, right after the save file was
// flushed; a failure is logged by the page and the game goes on. Nothing to do elsewhere.
void persistSaveFolder();

// The player's Back where the native game quits (the title): in a page, the browser is let go
// back to whatever came before the game when that Back was the browser's own (the events taken
// last by takePageEvents held it); a key's Back (Escape) leaves the page as it is. True when a
// page took the request, and then the game goes on (the page may stay: nothing came before
// it); false outside a page, where the caller quits.
bool leavePage();

// True in the web build.
bool inBrowser();

}  // namespace eng::platform
