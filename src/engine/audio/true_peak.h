// The level between the samples: a converter that draws the wave smoothly through the samples can
// swing past every one of them, so a mix whose samples all stay under full scale may still clip
// on a phone's output. This reads four points per sample (the sample and three between it and
// the next) through a short windowed-sinc interpolator, as loudness meters read a "true peak".
// The mixer's limiter and the mix report read peaks with the same one.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>

namespace eng::audio {

class TruePeakReader {
  public:
    static constexpr int kPhases = 4;  // points read per sample
    static constexpr int kTaps = 12;   // samples each point is drawn from
    // A point is read this many samples after the sample it follows has come in.
    static constexpr int kDelay = kTaps / 2;

    TruePeakReader() {
        constexpr double kPi = 3.14159265358979;
        for (int k = 0; k < kPhases; ++k) {
            double sum = 0;
            std::array<double, kTaps> weights{};
            for (int i = 0; i < kTaps; ++i) {
                // Distance from the point (kDelay - k/4 samples back) to the i-th newest sample.
                const double d = double(kDelay - i) - double(k) / kPhases;
                const double sinc = d == 0 ? 1 : std::sin(kPi * d) / (kPi * d);
                const double w = 0.42 + 0.5 * std::cos(kPi * d / kDelay) +
                                 0.08 * std::cos(2 * kPi * d / kDelay);  // Blackman
                weights[i] = sinc * w;
                sum += sinc * w;
            }
            // Oldest sample first, as the history lies; a steady level reads as itself.
            for (int i = 0; i < kTaps; ++i)
                coefficients_[k][kTaps - 1 - i] = static_cast<float>(weights[i] / sum);
        }
    }

    // Takes the next sample; gives the largest magnitude of the wave over the stretch of
    // kDelay samples back (the sample there and the three points after it).
    float push(float sample) {
        // The history is kept twice over, so the newest kTaps samples always lie in a row.
        const float x = std::isfinite(sample) ? sample : 0.0f;
        history_[at_] = history_[at_ + kTaps] = x;
        at_ = (at_ + 1) % kTaps;
        const float* window = &history_[at_];  // oldest first
        float peak = 0;
        for (int k = 0; k < kPhases; ++k) {
            float y = 0;
            for (int i = 0; i < kTaps; ++i) y += coefficients_[k][i] * window[i];
            peak = std::max(peak, std::fabs(y));
        }
        return peak;
    }

  private:
    std::array<std::array<float, kTaps>, kPhases> coefficients_{};
    std::array<float, 2 * kTaps> history_{};
    int at_ = 0;
};

}  // namespace eng::audio
