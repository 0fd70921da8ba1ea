// The operation type chosen in the settings: "ノーマル" launches the ball the way the finger
// moved, "ひっぱり" (pull) launches it the opposite way, like a slingshot.
#pragma once

// True when the saved setting is the pull type (operation type 1).
bool IsPullOperation();
