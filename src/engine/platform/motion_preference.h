// Whether the player has asked their system for less motion on screen (a browser's
// `prefers-reduced-motion: reduce`). The game's comfort settings start from this until the
// player chooses. Outside a browser there is no such wish to read: false, unless set for a run.
#pragma once

namespace eng::platform {

bool prefersReducedMotion();
// Stands in for the system's answer from now on (tests; the page has its own).
void setReducedMotionForTests(bool reduced);

}  // namespace eng::platform
