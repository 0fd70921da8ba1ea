// The loudness meter; see loudness.h. The filter coefficients are the standard's own for 48 kHz.
#include "engine/audio/loudness.h"

#include <algorithm>
#include <cmath>

namespace eng::audio {
namespace {

double toLufs(double meanPower) {
    // Zero power has no logarithm, so silence gets a fixed low figure instead.
    return meanPower > 0 ? -0.691 + 10.0 * std::log10(meanPower) : -200.0;
}

}  // namespace

LoudnessMeter::LoudnessMeter(int channels)
    : channels_(std::max(1, channels)), dcSum_(static_cast<size_t>(channels_), 0.0) {
    static_assert(kMixerRate == 48000, "the K-weighting coefficients are those for 48 kHz");
    // Each channel gets its own pair of filters, as a filter's history must not mix with another
    // channel's.
    for (int c = 0; c < channels_; ++c) {
        shelf_.push_back(Biquad{1.53512485958697, -2.69169618940638, 1.19839281085285,
                                -1.69065929318241, 0.73248077421585});
        highPass_.push_back(Biquad{1.0, -2.0, 1.0, -1.99004745483398, 0.99007225036621});
    }
}

void LoudnessMeter::add(const float* interleaved, size_t frames) {
    const size_t channels = static_cast<size_t>(channels_);
    for (size_t i = 0; i < frames; ++i) {
        for (size_t c = 0; c < channels; ++c) {
            const float s = interleaved[i * channels + c];
            peak_ = std::max(peak_, std::fabs(s));
            dcSum_[c] += s;
            double k = highPass_[c].run(shelf_[c].run(s));
            // Power is summed over the channels, not averaged, so the same signal on two channels
            // reads about 3 dB above one.
            quarterPower_ += k * k;
        }
        // The fill count carries over between calls, so a sound may be added in pieces of any
        // size.
        if (++quarterFill_ == kQuarterFrames) {
            quarters_.push_back(quarterPower_ / double(kQuarterFrames));
            quarterPower_ = 0;
            quarterFill_ = 0;
        }
    }
    frames_ += frames;
}

Loudness LoudnessMeter::result() const {
    // Padding goes into a copy, which leaves the meter free to take more samples afterwards.
    std::vector<double> quarters = quarters_;
    // Divided by a full quarter's length, which treats the unfilled rest as silence.
    if (quarterFill_ > 0) quarters.push_back(quarterPower_ / double(kQuarterFrames));
    // Silence after the end, so the last sound fills a whole block.
    while (quarters.size() % 4 != 0 || quarters.size() < 4) quarters.push_back(0);
    std::vector<double> blocks;
    // Blocks overlap, each starting one quarter after the last: eight quarters give five blocks.
    for (size_t i = 0; i + 4 <= quarters.size(); ++i)
        blocks.push_back((quarters[i] + quarters[i + 1] + quarters[i + 2] + quarters[i + 3]) / 4);

    Loudness out;
    double loudest = 0;
    for (double b : blocks) loudest = std::max(loudest, b);
    out.maxMomentaryLufs = std::max(kSilentLufs, toLufs(loudest));
    // Averages power, not decibels, over the blocks louder than the gate; false when none is.
    auto meanAbove = [&](double gateLufs, double& mean) {
        double sum = 0;
        size_t n = 0;
        for (double b : blocks)
            if (toLufs(b) > gateLufs) {
                sum += b;
                ++n;
            }
        mean = n ? sum / double(n) : 0;
        return n > 0;
    };
    // The second gate lies 10 below the mean of the first pass. With half the blocks at -20 and
    // half at -50, that mean is about -23, the gate about -33, and the result -20.
    double ungated = 0, gated = 0;
    if (meanAbove(kSilentLufs, ungated) && meanAbove(toLufs(ungated) - 10.0, gated))
        out.integratedLufs = toLufs(gated);
    out.peakDbfs = peak_ > 0 ? 20.0 * std::log10(double(peak_)) : -120.0;
    for (double sum : dcSum_) {
        double mean = frames_ ? sum / double(frames_) : 0;
        // Keeps the offset furthest from zero with its sign: 0.01 and -0.03 give -0.03.
        if (std::fabs(mean) > std::fabs(out.dc)) out.dc = mean;
    }
    return out;
}

Loudness measureClip(const Clip& clip) {
    // A mono clip plays into both ears: measured as the same samples on two channels.
    LoudnessMeter meter(2);
    const std::vector<float>& s = clip.samples();
    if (clip.channels() == 2) {
        meter.add(s.data(), clip.frames());
    } else {
        std::vector<float> both(2 * s.size());
        for (size_t i = 0; i < s.size(); ++i) both[2 * i] = both[2 * i + 1] = s[i];
        meter.add(both.data(), s.size());
    }
    return meter.result();
}

}  // namespace eng::audio
