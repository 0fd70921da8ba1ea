// What a recording of the game's own output says about its mix: its loudness, how often the
// output's soft knee had to bend loud moments, and the clicks where a sound jumps out of
// silence instead of fading in. Read from the raw interleaved float stereo that SDL's disk audio
// driver writes (or any such samples at the mixer rate).
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/loudness.h"

namespace eng::audio {

struct MixFigures {
    double seconds = 0;
    Loudness loudness;
    size_t samplesOverKnee = 0;    // |sample| above the mixer's knee
    size_t kneeEpisodes = 0;       // runs of them, apart by more than 50 ms
    double worstKneeSeconds = -1;  // where the loudest sample is, or -1 with none over the knee
    // Sample-to-sample steps of at least `stepThreshold` right after 2 ms of silence (every
    // sample under -60 dBFS): a sound that starts without fading in.
    size_t onsetSteps = 0;
    double largestOnsetStep = 0;
    std::vector<double> onsetSeconds;  // the first few, to find them
};

// The integrated loudness of `tune` played once through the mixer's music group with its
// low-pass at `cutoffHz` (the sea closes it to muffle the music).
double musicLoudness(std::shared_ptr<const Clip> tune, float cutoffHz);

MixFigures analyseMix(const float* stereo, size_t frames, double stepThreshold);
// Reads a raw float stereo file; false with `error` when it cannot be read.
bool readRawStereo(const std::string& path, std::vector<float>& samples, std::string& error);
// The figures as the command line prints them, a few lines.
std::string describeMix(const MixFigures& m, double stepThreshold);

}  // namespace eng::audio
