// How loud a sound is to a listener, the way broadcast meters tell it: K-weighting (a gentle
// high shelf for the head, a high-pass below 100 Hz for the ear), mean power over 400 ms blocks
// overlapping by 75 %, and the gated integration of the loudness standard (blocks under -70
// LUFS, then under 10 LU below the mean of the rest, are left out). Also the peak and the DC
// offset, the two other things a mix engineer checks first.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/audio/clip.h"

namespace eng::audio {

// Below this a measure reads as silence (no block passed the gate).
inline constexpr double kSilentLufs = -70.0;

struct Loudness {
    double integratedLufs = kSilentLufs;
    double maxMomentaryLufs = kSilentLufs;  // the loudest 400 ms
    double peakDbfs = -120;
    double dc = 0;  // the mean sample of the channel whose mean is farthest from 0
};

// Feeds stereo or mono samples at the mixer rate through the meter a part at a time.
class LoudnessMeter {
  public:
    explicit LoudnessMeter(int channels);
    void add(const float* interleaved, size_t frames);
    // The figures so far; a last part-filled block counts as if silence followed it, so a
    // sound shorter than a block is measured as heard once in a quiet room.
    Loudness result() const;

  private:
    struct Biquad {
        double b0, b1, b2, a1, a2;
        double z1 = 0, z2 = 0;
        double run(double x) {
            double y = b0 * x + z1;
            z1 = b1 * x - a1 * y + z2;
            z2 = b2 * x - a2 * y;
            return y;
        }
    };
    static constexpr size_t kQuarterFrames = kMixerRate / 10;  // 100 ms: a block is four

    int channels_;
    std::vector<Biquad> shelf_, highPass_;  // per channel
    double quarterPower_ = 0;               // summed over channels, this quarter so far
    size_t quarterFill_ = 0;
    std::vector<double> quarters_;  // mean power of each whole quarter
    std::vector<double> dcSum_;
    size_t frames_ = 0;
    float peak_ = 0;
};

// A clip as the mixer plays it at full volume: a mono clip is heard in both ears.
Loudness measureClip(const Clip& clip);

}  // namespace eng::audio
