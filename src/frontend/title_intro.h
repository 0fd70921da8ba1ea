// Whether the next title plays its intro. The browser's page shows the finished title as its
// loading picture while the game downloads (--skip-title-intro); the game's own title then takes
// over from that same picture instead of popping the pieces in again over an empty sky. Only the
// first title of a run is affected: a title reached later plays its intro as ever.
#pragma once

namespace title_intro {

void skipNext();  // the next title starts finished
bool takeSkip();  // true once after skipNext(), for the title that starts

}  // namespace title_intro
