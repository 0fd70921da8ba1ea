// The finished output's last stages: the true-peak reader finds the wave's peak between samples,
// the limiter keeps a synthetic over under -1 dBTP without touching what is already under it,
// and the sea's water filter darkens music and effects alike and fades in and out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/audio/mix_analysis.h"
#include "engine/audio/mixer.h"
#include "engine/audio/peak_limiter.h"
#include "engine/audio/true_peak.h"

namespace eng::audio {
namespace {

constexpr double kPi = 3.14159265358979;

std::shared_ptr<const Clip> sine(double hz, float seconds, float amplitude, double phase = 0) {
    std::vector<float> s(static_cast<size_t>(seconds * kMixerRate));
    for (size_t i = 0; i < s.size(); ++i)
        s[i] =
            amplitude * static_cast<float>(std::sin(2 * kPi * hz * double(i) / kMixerRate + phase));
    return std::make_shared<const Clip>(1, std::move(s));
}

std::vector<float> render(Mixer& mixer, int frames) {
    std::vector<float> out(2 * static_cast<size_t>(frames));
    mixer.render(out.data(), frames);
    return out;
}

double dB(double gain) {
    return 20 * std::log10(gain);
}

TEST(TruePeak, ReadsThePeakBetweenSamples) {
    // A quarter of the rate, its samples 45 degrees off the crests: every sample reads 0.707
    // of a wave whose crests are at 1.
    TruePeakReader reader;
    float sampled = 0, read = 0;
    for (int i = 0; i < 4800; ++i) {
        const float x = static_cast<float>(std::sin(kPi / 2 * i + kPi / 4));
        sampled = std::max(sampled, std::fabs(x));
        read = std::max(read, reader.push(x));
    }
    EXPECT_NEAR(sampled, 0.707, 0.001);
    EXPECT_NEAR(read, 1.0, 0.02);
}

struct OverCase {
    const char* what;
    double hz;
    float amplitude;  // the effect's level in each ear, past full scale
};

class LimiterOver : public testing::TestWithParam<OverCase> {};

TEST_P(LimiterOver, HoldsTheTruePeakUnderMinusOneDbtp) {
    const OverCase& c = GetParam();
    Mixer mixer;
    mixer.play(sine(c.hz, 1, c.amplitude, kPi / 4), Group::Effects);
    const std::vector<float> out = render(mixer, kMixerRate);
    const MixFigures m = analyseMix(out.data(), kMixerRate, 0.01);
    EXPECT_LE(m.truePeakDbtp, -1.0) << c.what;
    // Held down, not flattened: the limited tone stays a tone near the ceiling.
    EXPECT_GT(m.loudness.peakDbfs, -4.0) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Overs, LimiterOver,
                         testing::Values(OverCase{"a low tone 6 dB over", 110, 2.0f},
                                         OverCase{"a tone just over", 1000, 0.95f},
                                         OverCase{"a high tone whose peaks fall between samples",
                                                  11025, 0.9f},
                                         OverCase{"far over", 3000, 8.0f}),
                         [](const testing::TestParamInfo<OverCase>& info) {
                             return "Case" + std::to_string(info.index);
                         });

TEST(PeakLimiter, PassesWhatIsUnderTheCeilingUnchangedOnlyLater) {
    PeakLimiter limiter;
    std::vector<float> in(4800), out(4800);
    for (size_t i = 0; i < in.size(); ++i)
        in[i] = 0.5f * static_cast<float>(std::sin(2 * kPi * 440 * double(i) / kMixerRate));
    for (size_t i = 0; i < in.size(); ++i) {
        float l = in[i], r = -in[i];
        limiter.process(l, r);
        out[i] = l;
        ASSERT_EQ(r, -l);
    }
    for (size_t i = PeakLimiter::kLatency; i < in.size(); ++i)
        ASSERT_EQ(out[i], in[i - PeakLimiter::kLatency]);
    EXPECT_EQ(limiter.gain(), 1.0f);
}

TEST(PeakLimiter, ComesDownBeforeALoudMomentAndBackUpAfter) {
    // Quiet, a 20 ms burst four times too loud, quiet again.
    PeakLimiter limiter;
    std::vector<float> out;
    for (int i = 0; i < kMixerRate; ++i) {
        const bool loud = i >= 9600 && i < 10560;
        float x =
            (loud ? 2.0f : 0.5f) * static_cast<float>(std::sin(2 * kPi * 500 * i / kMixerRate));
        float y = x;
        limiter.process(x, y);
        out.push_back(x);
    }
    float burst = 0;
    for (size_t i = 9600; i < 10560 + PeakLimiter::kLatency; ++i)
        burst = std::max(burst, std::fabs(out[i]));
    EXPECT_LE(dB(burst), PeakLimiter::kCeilingDb + 0.01);
    // No step on the way down or up: the gain moves smoothly.
    for (size_t i = 1; i < out.size(); ++i) ASSERT_LE(std::fabs(out[i] - out[i - 1]), 0.07f) << i;
    // Half a second later the quiet tone is back at its level.
    float after = 0;
    for (size_t i = out.size() - 4800; i < out.size(); ++i)
        after = std::max(after, std::fabs(out[i]));
    EXPECT_NEAR(after, 0.5f, 0.01f);
}

double bandLevel(const std::vector<float>& stereo, size_t fromFrame) {
    double sum = 0;
    for (size_t i = 2 * fromFrame; i < stereo.size(); ++i) sum += double(stereo[i]) * stereo[i];
    return std::sqrt(sum / double(stereo.size() - 2 * fromFrame));
}

struct WaterCase {
    Group group;
    double hz;
    double atMostDb;  // what the water leaves of the tone, at most
};

class UnderWater : public testing::TestWithParam<WaterCase> {};

TEST_P(UnderWater, DarkensMusicAndEffectsAlike) {
    const WaterCase& c = GetParam();
    auto level = [&](float cutoff) {
        Mixer mixer;
        mixer.play(sine(c.hz, 2, 0.2f), c.group);
        mixer.setWaterLowPass(cutoff);
        return bandLevel(render(mixer, kMixerRate), kMixerRate / 2);
    };
    const double open = level(Mixer::kOpenLowPassHz), under = level(700);
    EXPECT_LE(dB(under / open), c.atMostDb) << c.hz << " Hz";
}

INSTANTIATE_TEST_SUITE_P(
    Tones, UnderWater,
    testing::Values(WaterCase{Group::Music, 200, -1.0},    // the low end: only the dip
                    WaterCase{Group::Music, 2800, -24.0},  // two octaves up: four poles
                    WaterCase{Group::Effects, 2800, -24.0}, WaterCase{Group::Effects, 200, -1.0}),
    [](const testing::TestParamInfo<WaterCase>& info) {
        return std::string(info.param.group == Group::Music ? "Music" : "Effects") +
               std::to_string(int(info.param.hz)) + "Hz";
    });

TEST(UnderWater, FadesInAndOutOverAboutASixthOfASecond) {
    Mixer mixer;
    mixer.play(sine(3000, 3, 0.2f), Group::Effects);
    render(mixer, 9600);
    mixer.setWaterLowPass(700);
    auto rmsOf = [](const std::vector<float>& s, size_t from, size_t to) {
        double sum = 0;
        for (size_t i = 2 * from; i < 2 * to; ++i) sum += double(s[i]) * s[i];
        return std::sqrt(sum / double(2 * (to - from)));
    };
    const std::vector<float> in = render(mixer, 14400);  // 0.3 s
    const double start = rmsOf(in, 0, 480), middle = rmsOf(in, 3360, 3840),
                 end = rmsOf(in, 13920, 14400);
    EXPECT_GT(middle, 0.3 * start);  // a third of the way in, still on its way down
    EXPECT_LT(middle, 0.8 * start);
    EXPECT_LT(end, 0.05 * start);
    for (size_t i = 2; i < in.size(); ++i) ASSERT_LE(std::fabs(in[i] - in[i - 2]), 0.1f);
    mixer.setWaterLowPass(Mixer::kOpenLowPassHz);
    const std::vector<float> out = render(mixer, 14400);
    const double dry = 0.2 / std::sqrt(2.0);
    EXPECT_NEAR(rmsOf(out, 13920, 14400), dry, 0.01 * dry);
}

}  // namespace
}  // namespace eng::audio
