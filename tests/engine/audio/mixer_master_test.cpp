// What the mixer does beyond summing voices: a sound given up to a newer one fades out instead
// of being cut, effects are placed left or right with equal power, the music sits in a short
// stereo room that a mono speaker sums without loss, and the master output carries no DC.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/audio/mixer.h"

namespace eng::audio {
namespace {

constexpr double kPi = 3.14159265358979;

std::shared_ptr<const Clip> sineClip(double hz, float seconds, float amplitude = 0.25f) {
    std::vector<float> s(static_cast<size_t>(seconds * kMixerRate));
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = amplitude * static_cast<float>(std::sin(2 * kPi * hz * double(i) / kMixerRate));
    return std::make_shared<const Clip>(1, std::move(s));
}

std::vector<float> renderFrames(Mixer& mixer, int frames) {
    std::vector<float> out(2 * static_cast<size_t>(frames));
    mixer.render(out.data(), frames);
    return out;
}

double rms(const std::vector<float>& stereo, size_t channel, size_t fromFrame = 0) {
    double sum = 0;
    size_t n = 0;
    for (size_t i = 2 * fromFrame + channel; i < stereo.size(); i += 2, ++n)
        sum += double(stereo[i]) * stereo[i];
    return n ? std::sqrt(sum / double(n)) : 0;
}

TEST(AudioMixerMaster, AVoiceGivenUpToANewerSoundFadesOut) {
    Mixer mixer(Mixer::Output::Plain);
    std::vector<float> level(kMixerRate, 0.02f);
    auto steady = std::make_shared<const Clip>(1, level);
    VoiceId oldest = mixer.play(steady, Group::Effects);
    for (int i = 1; i < Mixer::kVoiceCount; ++i) mixer.play(steady, Group::Effects);
    renderFrames(mixer, 400);            // every voice has faded in: 32 x 0.02
    mixer.play(steady, Group::Effects);  // the 33rd takes the oldest's place
    EXPECT_FALSE(mixer.isPlaying(oldest));
    const std::vector<float> out = renderFrames(mixer, 480);
    // The oldest goes down over 5 ms while the newest comes up over 3: no step on the way.
    for (size_t i = 2; i < out.size(); i += 2) ASSERT_LE(std::fabs(out[i] - out[i - 2]), 2e-4f);
    EXPECT_NEAR(out[2 * 479], 0.64f, 1e-4);
}

struct PanCase {
    float pan;
    double left, right;  // RMS gain in each ear
};

class AudioMixerPan : public testing::TestWithParam<PanCase> {};

TEST_P(AudioMixerPan, PlacesAnEffectWithEqualPower) {
    const PanCase& c = GetParam();
    Mixer mixer(Mixer::Output::Plain);
    VoiceId id = mixer.play(sineClip(440, 0.5f), Group::Effects);
    mixer.setPan(id, c.pan);
    const std::vector<float> out = renderFrames(mixer, 9600);
    const double dry = 0.25 / std::sqrt(2.0);
    EXPECT_NEAR(rms(out, 0, 480) / dry, c.left, 0.01);
    EXPECT_NEAR(rms(out, 1, 480) / dry, c.right, 0.01);
    // As loud in total wherever it is placed.
    EXPECT_NEAR(c.left * c.left + c.right * c.right, 2.0, 0.02);
}

INSTANTIATE_TEST_SUITE_P(Places, AudioMixerPan,
                         testing::Values(PanCase{0, 1, 1}, PanCase{-1, 1.414, 0},
                                         PanCase{1, 0, 1.414}, PanCase{0.35f, 0.691, 1.234},
                                         PanCase{7, 0, 1.414}));  // clamped to 1

TEST(AudioMixerMaster, TheMusicIsWideAndSumsToMonoWithoutLoss) {
    Mixer finished;
    finished.play(sineClip(523.25, 2), Group::Music);
    const std::vector<float> out = renderFrames(finished, kMixerRate);
    Mixer plain(Mixer::Output::Plain);
    plain.play(sineClip(523.25, 2), Group::Music);
    const std::vector<float> dry = renderFrames(plain, kMixerRate);

    // The ears hear different echoes: the two channels differ.
    double difference = 0, monoFinished = 0, monoDry = 0;
    for (size_t i = 2 * 4800; i < out.size(); i += 2) {
        difference += std::fabs(out[i] - out[i + 1]);
        monoFinished += std::pow(0.5 * (out[i] + out[i + 1]), 2);
        monoDry += std::pow(0.5 * (dry[i] + dry[i + 1]), 2);
    }
    EXPECT_GT(difference / (kMixerRate - 4800), 0.01);
    // Summed to one speaker the music keeps at least its dry level: nothing cancels.
    EXPECT_GT(monoFinished / monoDry, 0.95);
}

TEST(AudioMixerMaster, TheOutputCarriesNoDcOffset) {
    Mixer mixer;
    std::vector<float> offset(kMixerRate);
    for (size_t i = 0; i < offset.size(); ++i)
        offset[i] =
            0.2f + 0.1f * static_cast<float>(std::sin(2 * kPi * 300 * double(i) / kMixerRate));
    mixer.play(std::make_shared<const Clip>(1, offset), Group::Effects);
    const std::vector<float> out = renderFrames(mixer, kMixerRate);
    double mean = 0;
    for (size_t i = 2 * (kMixerRate / 2); i < out.size(); i += 2) mean += out[i];
    mean /= kMixerRate / 2;
    EXPECT_NEAR(mean, 0.0, 0.002);
    EXPECT_NEAR(rms(out, 0, kMixerRate / 2), 0.1 / std::sqrt(2.0), 0.005);  // the tone stays
}

}  // namespace
}  // namespace eng::audio
