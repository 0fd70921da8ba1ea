// Clips and loading them from content files by their extension.
#include "engine/audio/clip.h"

#include <cassert>

#include "engine/audio/music.h"
#include "engine/audio/synth.h"
#include "engine/audio/wav_file.h"
#include "engine/base/file_read.h"
#include "engine/base/log.h"

namespace eng::audio {
namespace {

// The size test must come first: for a shorter string the unsigned subtraction would wrap and
// compare would throw.
bool endsWith(const std::string& s, std::string_view suffix) {
    return s.size() >= suffix.size() &&
           s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

Clip::Clip(int channels, std::vector<float> samples)
    : channels_(channels == 2 ? 2 : 1), samples_(std::move(samples)) {
    // With asserts compiled out, a count other than 1 or 2 is handled as mono.
    assert(channels == 1 || channels == 2);
    // Seven stereo samples become six, three whole frames, so a reader stepping by frame never
    // runs past the end. Mono loses nothing.
    samples_.resize(samples_.size() - samples_.size() % static_cast<size_t>(channels_));
}

std::shared_ptr<const Clip> loadClip(const std::string& path) {
    std::string error;
    std::shared_ptr<const Clip> clip;
    if (endsWith(path, ".wav")) {
        clip = decodeWavFile(path, error);
    } else if (endsWith(path, ".sfx") || endsWith(path, ".music")) {
        FileRead file = readFile(path, FileKind::Sound);
        if (!file.ok()) {
            error = path + ": cannot read the file: " + file.why;
        } else if (endsWith(path, ".sfx")) {
            clip = parseSynth(file.bytes, path, error);
        } else {
            clip = parseMusic(file.bytes, path, error);
        }
    } else {
        error = path + ": not a sound file (.wav, .sfx or .music)";
    }
    // The branches above leave their message in error rather than logging it, so a failed load is
    // reported here, once, and the caller gets null.
    if (!clip) log::error(error);
    return clip;
}

}  // namespace eng::audio
