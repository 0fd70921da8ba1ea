// The keys of the saved settings and story flags that the front-end scenes write. The records
// themselves are written at the goal; these are the player's choices and what they have seen.
#pragma once

namespace frontend::key {
inline constexpr const char* OperationType = "OperationType";
inline constexpr const char* BgmVolume = "BgmVolume";
inline constexpr const char* SeVolume = "SeVolume";
inline constexpr const char* OpeningViewed = "OpeningViewed";
inline constexpr const char* EndingViewed = "EndingViewed";
inline constexpr const char* ThankYouViewed = "ThankYouViewed";
// Ghosts of the best runs shown (1) or not (0); not in the fresh set, so missing reads as on.
inline constexpr const char* Ghosts = "Ghosts";
// One-switch play on (1) or off (0); not in the fresh set, so missing reads as off.
inline constexpr const char* OneSwitch = "OneSwitch";
}  // namespace frontend::key
