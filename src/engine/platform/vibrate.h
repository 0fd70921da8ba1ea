// A short buzz of the device, for hits and launches.
#pragma once

namespace eng {

// Rumbles the first haptic device for `milliseconds` (capped at 5 s); where there is none,
// logs the debug line "vibrate <ms> ms" instead. Zero or less does nothing. Never fails.
void Vibrate(int milliseconds);

}  // namespace eng
