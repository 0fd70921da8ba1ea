// The loudness meter against figures any meter of the standard gives: a 997 Hz sine at -20 dBFS
// reads -20 LUFS in both channels and 3 LU less in one, silence is gated out, quiet passages
// more than 10 LU under the rest do not pull the integrated figure down, and the loudest 400 ms
// of a short burst counts the silence around it.
#include "engine/audio/loudness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace eng::audio {
namespace {

struct Part {
    double dBFS;  // of a 997 Hz sine; below -200: silence
    double seconds;
};

struct LoudnessCase {
    const char* name;
    std::vector<Part> parts;
    bool bothChannels;
    double integrated, maxMomentary;
};

std::vector<float> stereoOf(const LoudnessCase& c) {
    std::vector<float> out;
    size_t t = 0;
    for (const Part& p : c.parts) {
        const double amplitude = p.dBFS < -200 ? 0 : std::pow(10.0, p.dBFS / 20);
        for (size_t i = 0; i < size_t(p.seconds * kMixerRate); ++i, ++t) {
            const float s =
                float(amplitude * std::sin(2 * 3.14159265358979 * 997 * double(t) / kMixerRate));
            out.push_back(s);
            out.push_back(c.bothChannels ? s : 0.0f);
        }
    }
    return out;
}

class LoudnessOf : public testing::TestWithParam<LoudnessCase> {};

TEST_P(LoudnessOf, ReadsAsTheStandardSays) {
    const LoudnessCase& c = GetParam();
    const std::vector<float> samples = stereoOf(c);
    LoudnessMeter meter(2);
    meter.add(samples.data(), samples.size() / 2);
    const Loudness l = meter.result();
    EXPECT_NEAR(l.integratedLufs, c.integrated, 0.1);
    EXPECT_NEAR(l.maxMomentaryLufs, c.maxMomentary, 0.1);
    EXPECT_NEAR(l.dc, 0.0, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(
    Signals, LoudnessOf,
    testing::Values(LoudnessCase{"BothChannels", {{-20, 5}}, true, -20.0, -20.0},
                    LoudnessCase{"OneChannel", {{-20, 5}}, false, -23.0, -23.0},
                    LoudnessCase{"Silence", {{-300, 2}}, true, kSilentLufs, kSilentLufs},
                    // -40 is more than 10 LU under the rest: gated out of the integration, all
                    // but the blocks that straddle the change.
                    LoudnessCase{"QuietPassage", {{-20, 5}, {-40, 5}}, true, -20.1, -20.0},
                    // 200 ms of sound: the loudest block holds all of it, 3 LU under the tone;
                    // the five blocks it touches average 4 LU under.
                    LoudnessCase{
                        "ShortBurst", {{-300, 1}, {-20, 0.2}, {-300, 1}}, true, -24.0, -23.0}),
    [](const testing::TestParamInfo<LoudnessCase>& info) { return info.param.name; });

TEST(LoudnessMeter, FindsTheOffsetAndThePeak) {
    std::vector<float> mono(kMixerRate, 0.01f);
    mono[100] = -0.5f;
    const Loudness l = measureClip(Clip(1, mono));
    EXPECT_NEAR(l.dc, 0.01, 1e-4);
    EXPECT_NEAR(l.peakDbfs, -6.02, 0.01);
}

}  // namespace
}  // namespace eng::audio
