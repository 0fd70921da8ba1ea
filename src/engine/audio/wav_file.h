// Recorded sounds: reading a ".wav" file through SDL and converting it to the mixer's format.
// Internal to the sound code; the game loads clips through loadClip.
#pragma once

#include <memory>
#include <string>

#include "engine/audio/clip.h"

namespace eng::audio {

// nullptr with `error` ("path: message") when the file cannot be read or converted.
std::shared_ptr<const Clip> decodeWavFile(const std::string& path, std::string& error);

}  // namespace eng::audio
