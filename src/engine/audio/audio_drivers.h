// Which of SDL's sound drivers the mixer lets SDL try when the player named none. On a machine
// without a sound card ALSA fails after printing eight lines of its own to the terminal; there
// it is left out, and the sound servers (which need no card of their own) are tried alone.
#pragma once

#include <string>
#include <vector>

namespace eng::audio {

// True when the kernel's list of sound cards (normally /proc/asound/cards) names at least one.
// A missing file means no card.
bool hasSoundCard(const std::string& cardsFile = "/proc/asound/cards");

// The drivers to try, as SDL's comma-separated list, from SDL's own order: everything SDL would
// try by itself, without "alsa" (and "sndio", which falls back on it) when there is no sound
// card. Empty: leave SDL's choice alone.
std::string driversToTry(const std::vector<std::string>& sdlOrder, bool soundCard);

}  // namespace eng::audio
