// Writes a clip as a 16-bit PCM WAV file at the mixer rate, so the game's synthesised sounds can
// be listened to and checked outside the game.
#pragma once

#include <string>

#include "engine/audio/clip.h"

namespace eng::audio {

// False with `error` when the file cannot be written.
bool writeWav(const std::string& path, const Clip& clip, std::string& error);

// The clip's loudest sample, in dB relative to full scale (0 dBFS is a sample of 1).
float peakDbfs(const Clip& clip);

}  // namespace eng::audio
