// What a recording of the game's own output says about its mix: its loudness, its true peak, how
// wide it is (the ears' correlation, side against mid), how often it passed the mixer's knee,
// and the clicks where a sound jumps out of silence instead of fading in or drops into silence
// instead of fading out. Read from the raw interleaved float stereo that SDL's disk audio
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
    // Sounds that fall into silence (10 ms of it) in under 10 ms from a level of at least
    // `stepThreshold`: a tail cut off instead of fading out.
    size_t tailSteps = 0;
    std::vector<double> tailSeconds;  // where the first few fall silent
    double truePeakDbtp = -200;       // the loudest point of the wave, between samples too
    // How alike the two ears are: 1 the same (mono), 0 unrelated, -1 opposite.
    double correlation = 1;
    double sideToMidDb = -200;  // the energy of (L - R) / 2 against that of (L + R) / 2
};

// The integrated loudness of `tune` played once through the mixer's music group with its
// low-pass at `cutoffHz` (the sea closes it to muffle the music).
double musicLoudness(std::shared_ptr<const Clip> tune, float cutoffHz);
// The same with the whole mix under the sea's water filter at `cutoffHz` instead.
double musicLoudnessUnderWater(std::shared_ptr<const Clip> tune, float cutoffHz);

MixFigures analyseMix(const float* stereo, size_t frames, double stepThreshold);
// Reads a raw float stereo file; false with `error` when it cannot be read.
bool readRawStereo(const std::string& path, std::vector<float>& samples, std::string& error);
// The figures as the command line prints them, a few lines.
std::string describeMix(const MixFigures& m, double stepThreshold);

}  // namespace eng::audio
