// A sound ready to be mixed: float samples at the mixer rate, mono or stereo (interleaved L R).
// Clips come from content files: recorded ".wav" files, or sounds and music written as text
// (".sfx" and ".music") and synthesised when they are loaded.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace eng::audio {

inline constexpr int kMixerRate = 48000;

class Clip {
  public:
    // `channels` is 1 or 2; stereo samples are interleaved. A trailing partial frame is dropped.
    Clip(int channels, std::vector<float> samples);

    int channels() const { return channels_; }
    size_t frames() const { return samples_.size() / static_cast<size_t>(channels_); }
    float seconds() const { return static_cast<float>(frames()) / kMixerRate; }
    const std::vector<float>& samples() const { return samples_; }

  private:
    int channels_;
    std::vector<float> samples_;
};

// Loads a clip by the file's extension: ".wav" (any format SDL reads, converted to float at the
// mixer rate, more than two channels mixed down to stereo), ".sfx" (a synthesised effect) or
// ".music" (a step-sequenced tune). On a problem logs one line "file:line: message" (or
// "file: message" where there is no line) and returns nullptr.
std::shared_ptr<const Clip> loadClip(const std::string& path);

}  // namespace eng::audio
