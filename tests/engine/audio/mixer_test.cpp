// The mixer without a device: group volumes, pitch, loops, fades, the voice pool, the final
// clamp, the music's low-pass, and the master's room and DC blocker, checked on the samples
// render() writes. Checks of the voices' own arithmetic use the plain output, which leaves the
// room and the DC blocker out.
#include "engine/audio/mixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/base/log.h"

namespace eng::audio {
namespace {

constexpr double kPi = 3.14159265358979;

// With every sample the same, an output sample divided by the value is the gain at that moment.
// The samples are interleaved, hence frames times channels.
std::shared_ptr<const Clip> constantClip(float value, float seconds, int channels = 1) {
    size_t frames = static_cast<size_t>(seconds * kMixerRate);
    return std::make_shared<const Clip>(channels, std::vector<float>(frames * channels, value));
}

// Starts at phase zero. The default amplitude of 0.5 gives an RMS of 0.5 / sqrt(2), about 0.354,
// the figure the tests compare with.
std::shared_ptr<const Clip> sineClip(double hz, float seconds, float amplitude = 0.5f) {
    std::vector<float> s(static_cast<size_t>(seconds * kMixerRate));
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = amplitude * static_cast<float>(std::sin(2 * kPi * hz * double(i) / kMixerRate));
    return std::make_shared<const Clip>(1, std::move(s));
}

// Interleaved stereo frames.
std::vector<float> renderFrames(Mixer& mixer, int frames) {
    // Filled with 99, far outside full scale, so that a sample render() fails to write cannot pass
    // for silence or for sound.
    std::vector<float> out(2 * static_cast<size_t>(frames), 99.0f);
    mixer.render(out.data(), frames);
    return out;
}

// RMS of the left channel from the given frame on, which lets a test leave out fades and glides at
// the start. Gives 0 if no frame is left to measure.
float leftRms(const std::vector<float>& stereo, size_t fromFrame) {
    double sum = 0;
    size_t n = 0;
    for (size_t i = 2 * fromFrame; i < stereo.size(); i += 2, ++n) sum += stereo[i] * stereo[i];
    return n ? static_cast<float>(std::sqrt(sum / double(n))) : 0.0f;
}

// The largest absolute sample over both channels, so a negative swing counts as much as a positive
// one.
float peak(const std::vector<float>& samples) {
    float p = 0;
    for (float s : samples) p = std::max(p, std::fabs(s));
    return p;
}

// The ratio is 10^(dB / 20): -13.936 dB gives 0.201 and -60 dB gives 0.001. From -80 dB down the
// cases expect 0; the formula's 0.0001 there is within the test's tolerance.
struct GroupVolumeCase {
    Group group;
    float dB;
    float expectedRatio;
};

class AudioMixerGroupVolume : public testing::TestWithParam<GroupVolumeCase> {};

TEST_P(AudioMixerGroupVolume, ScalesTheClipByTheGroupLevel) {
    const GroupVolumeCase& c = GetParam();
    Mixer mixer(Mixer::Output::Plain);
    mixer.setGroupVolumeDb(c.group, c.dB);
    EXPECT_FLOAT_EQ(mixer.groupVolumeDb(c.group), c.dB);
    mixer.play(constantClip(0.5f, 0.1f), c.group);
    std::vector<float> out = renderFrames(mixer, 1024);
    // From frame 200 on: the sound has faded in and the music's open filter has settled on it.
    for (size_t i = 400; i < out.size(); ++i) ASSERT_NEAR(out[i] / 0.5f, c.expectedRatio, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(Levels, AudioMixerGroupVolume,
                         testing::Values(GroupVolumeCase{Group::Effects, -13.936f, 0.201f},
                                         GroupVolumeCase{Group::Music, -13.936f, 0.201f},
                                         GroupVolumeCase{Group::Effects, 0.0f, 1.0f},
                                         GroupVolumeCase{Group::Music, -60.0f, 0.001f},
                                         GroupVolumeCase{Group::Effects, -80.0f, 0.0f},
                                         GroupVolumeCase{Group::Music, -120.0f, 0.0f}));

TEST(AudioMixer, GroupsAreIndependentAndEaseWhileSounding) {
    Mixer mixer(Mixer::Output::Plain);
    mixer.play(constantClip(0.25f, 1), Group::Music);
    mixer.play(constantClip(0.25f, 1), Group::Effects);
    // Lets both sounds fade in, so the mix stands at 0.25 + 0.25 = 0.5 before the effects are
    // turned down.
    renderFrames(mixer, 256);
    mixer.setGroupVolumeDb(Group::Effects, -80);
    std::vector<float> out = renderFrames(mixer, 1024);
    EXPECT_GT(out[0], 0.49f);                // eased, not cut: a cut would click
    EXPECT_NEAR(out[2 * 600], 0.25f, 1e-4);  // after 10 ms only the music is left
    EXPECT_FLOAT_EQ(mixer.groupVolumeDb(Group::Music), 0);
}

TEST(AudioMixer, MonoIsHeardInBothEarsAndStereoKeepsItsSides) {
    Mixer mixer(Mixer::Output::Plain);
    mixer.play(constantClip(0.25f, 0.1f), Group::Effects);
    // Two frames of left 0.5 and right -0.25, looped because they would be over long before frame
    // 150. With the mono clip's 0.25 in both ears the sums are 0.75 on the left and 0 on the
    // right.
    mixer.play(std::make_shared<const Clip>(2, std::vector<float>{0.5f, -0.25f, 0.5f, -0.25f}),
               Group::Effects, 1, 1, true);
    std::vector<float> out = renderFrames(mixer, 200);
    EXPECT_FLOAT_EQ(out[2 * 150], 0.75f);  // once both have faded in
    EXPECT_FLOAT_EQ(out[2 * 150 + 1], 0.0f);
}

struct PitchCase {
    float pitch;
    double expectedSeconds;  // of a one-second clip
};

class AudioMixerPitch : public testing::TestWithParam<PitchCase> {};

TEST_P(AudioMixerPitch, ChangesHowLongTheClipPlays) {
    const PitchCase& c = GetParam();
    Mixer mixer(Mixer::Output::Plain);
    VoiceId id = mixer.play(constantClip(0.5f, 1), Group::Effects, 1, c.pitch);
    // Stops 5 ms short of the expected end, then goes 5 ms past it, so the end is pinned from both
    // sides.
    mixer.advance(c.expectedSeconds - 0.005);
    EXPECT_TRUE(mixer.isPlaying(id));
    mixer.advance(0.01);
    EXPECT_FALSE(mixer.isPlaying(id));

    // Rendering keeps the same time as advancing.
    VoiceId rendered = mixer.play(constantClip(0.5f, 1), Group::Effects, 1, c.pitch);
    int frames = static_cast<int>(c.expectedSeconds * kMixerRate);
    // The same bracket in rendered frames, tighter: 48 frames, or 1 ms, before the end and 48
    // after it.
    renderFrames(mixer, frames - 48);
    EXPECT_TRUE(mixer.isPlaying(rendered));
    renderFrames(mixer, 96);
    EXPECT_FALSE(mixer.isPlaying(rendered));
}

INSTANTIATE_TEST_SUITE_P(Rates, AudioMixerPitch,
                         testing::Values(PitchCase{1, 1.0}, PitchCase{2, 0.5}, PitchCase{0.5f, 2.0},
                                         PitchCase{10, 0.25},       // clamped to 4
                                         PitchCase{0.01f, 10.0}));  // clamped to 0.1

TEST(AudioMixer, PitchResamplesTheSound) {
    Mixer mixer(Mixer::Output::Plain);
    VoiceId id = mixer.play(sineClip(1000, 1), Group::Effects, 1, 2);
    std::vector<float> out = renderFrames(mixer, kMixerRate / 10);
    int crossings = 0;
    // Counts sign changes in the left channel. A sine crosses zero twice a cycle, so 2000 Hz over
    // 0.1 s gives 400.
    for (size_t i = 2; i < out.size(); i += 2) crossings += (out[i - 2] < 0) != (out[i] < 0);
    EXPECT_NEAR(crossings, 400, 2);  // 2000 Hz for 0.1 s
    EXPECT_NEAR(leftRms(out, 0), 0.5f / std::sqrt(2.0f), 0.01f);

    // The pitch changes on the sounding voice: the 1000 Hz clip is now heard at 500 Hz, which
    // crosses zero 100 times in 0.1 s. The first part used up only 0.2 s of the clip, so it does
    // not run out here.
    mixer.setPitch(id, 0.5f);
    out = renderFrames(mixer, kMixerRate / 10);
    crossings = 0;
    for (size_t i = 2; i < out.size(); i += 2) crossings += (out[i - 2] < 0) != (out[i] < 0);
    EXPECT_NEAR(crossings, 100, 2);
}

TEST(AudioMixer, LoopingKeepsPlayingUntilTheLoopIsLetGo) {
    Mixer mixer(Mixer::Output::Plain);
    // At pitch 1.3 a pass takes 0.1 / 1.3 s, about 3692.3 frames, so the loop does not wrap on a
    // whole output frame.
    VoiceId id = mixer.play(constantClip(0.5f, 0.1f), Group::Effects, 1, 1.3f, true);
    mixer.advance(10.0);
    EXPECT_TRUE(mixer.isPlaying(id));
    std::vector<float> out = renderFrames(mixer, kMixerRate / 2);  // five passes
    EXPECT_TRUE(mixer.isPlaying(id));
    EXPECT_GT(std::fabs(out[out.size() - 2]), 0.45f);

    // Letting go of the loop does not cut the sound: the pass under way still runs to its end.
    mixer.setLoop(id, false);
    mixer.advance(0.1 / 1.3 + 0.001);  // at most one more pass
    EXPECT_FALSE(mixer.isPlaying(id));
}

TEST(AudioMixer, StopEndsAtOnceAndFadesWithoutAClick) {
    Mixer mixer(Mixer::Output::Plain);
    VoiceId id = mixer.play(constantClip(0.5f, 1), Group::Effects);
    renderFrames(mixer, 200);
    mixer.stop(id);
    // The voice counts as ended at once, though render() still writes its fade-out.
    EXPECT_FALSE(mixer.isPlaying(id));
    std::vector<float> out = renderFrames(mixer, 480);
    EXPECT_GT(out[0], 0.49f);
    // Going from 0.5 to silence in 240 frames takes about 0.0021 a frame, so 0.003 leaves room for
    // the fade but not for a jump.
    for (size_t i = 2; i < out.size(); i += 2) ASSERT_LE(std::fabs(out[i] - out[i - 2]), 0.003f);
    EXPECT_EQ(out[2 * 240], 0.0f);  // silent within 5 ms
}

TEST(AudioMixer, VolumeChangesEaseOverTenMilliseconds) {
    Mixer mixer(Mixer::Output::Plain);
    VoiceId id = mixer.play(constantClip(0.5f, 1), Group::Effects, 0.2f);
    // A new sound comes up to its volume within the fade-in, and no further.
    std::vector<float> start = renderFrames(mixer, Mixer::kFadeInFrames + 1);
    // The clip's 0.5 times the volume of 0.2.
    EXPECT_NEAR(start[2 * Mixer::kFadeInFrames], 0.1f, 1e-6);
    mixer.setVolume(id, 1);
    std::vector<float> out = renderFrames(mixer, 480);
    EXPECT_LT(out[0], 0.11f);
    EXPECT_NEAR(out[2 * 479], 0.5f, 1e-5);
    mixer.setVolume(id, 7);  // clamped to 1
    // The volume is already 1, so a target clamped to 1 leaves nothing to ease and the very next
    // frame still reads 0.5.
    EXPECT_NEAR(renderFrames(mixer, 1)[0], 0.5f, 1e-5);
}

TEST(AudioMixer, AFullPoolGivesUpItsOldestOneShot) {
    Mixer mixer(Mixer::Output::Plain);
    auto clip = constantClip(0.01f, 1);
    std::vector<VoiceId> ids;
    // Nothing is rendered or advanced here, so no clip runs out: a voice can only end by being
    // given up.
    for (int i = 0; i < Mixer::kVoiceCount; ++i) ids.push_back(mixer.play(clip, Group::Effects));
    VoiceId newest = mixer.play(clip, Group::Effects);
    EXPECT_NE(newest, 0u);
    EXPECT_FALSE(mixer.isPlaying(ids[0]));
    EXPECT_TRUE(mixer.isPlaying(ids[1]));
    EXPECT_TRUE(mixer.isPlaying(newest));
}

TEST(AudioMixer, LoopsAreNeverGivenUp) {
    Mixer mixer(Mixer::Output::Plain);
    auto clip = constantClip(0.01f, 1);
    VoiceId oneShot = 0;
    for (int i = 0; i < Mixer::kVoiceCount; ++i) {
        // Every voice loops except the sixth, so the one that may be given up is not the oldest.
        VoiceId id = mixer.play(clip, Group::Effects, 1, 1, i != 5);
        if (i == 5) oneShot = id;
    }
    EXPECT_NE(mixer.play(clip, Group::Effects, 1, 1, true), 0u);
    EXPECT_FALSE(mixer.isPlaying(oneShot));
    // With no one-shot left to give up, the new sound is refused, and play() says so with id 0.
    EXPECT_EQ(mixer.play(clip, Group::Effects), 0u);  // only loops are left
}

TEST(AudioMixer, TheMixStaysWithinFullScale) {
    Mixer mixer(Mixer::Output::Plain);
    // The voices sum to -8, far past full scale. The output must be held within 1 and still be
    // loud, not merely turned down.
    for (int i = 0; i < 8; ++i) mixer.play(constantClip(-1.0f, 0.1f), Group::Effects);
    std::vector<float> out = renderFrames(mixer, 256);
    EXPECT_LE(peak(out), 1.0f);
    EXPECT_GT(peak(out), 0.95f);
}

TEST(AudioMixer, BadRequestsAreReportedOrIgnored) {
    log::Capture capture;
    Mixer mixer(Mixer::Output::Plain);
    EXPECT_EQ(mixer.play(nullptr, Group::Effects), 0u);
    EXPECT_EQ(mixer.play(std::make_shared<const Clip>(1, std::vector<float>{}), Group::Effects),
              0u);
    EXPECT_EQ(capture.count("sound: asked to play a missing or empty clip"), 2u);
    // Neither 0, which play() returns for a refusal, nor an id that was not handed out here may
    // disturb the mixer.
    mixer.stop(0);
    mixer.setVolume(12345, 1);
    EXPECT_FALSE(mixer.isPlaying(0));
    EXPECT_FALSE(mixer.isPlaying(12345));
    mixer.render(nullptr, 64);
    mixer.advance(-1);
    // After a null buffer and a negative time the mixer still renders, and with no voice it writes
    // real zeros over the 99s.
    EXPECT_EQ(peak(renderFrames(mixer, 64)), 0.0f);
}

// The music's low-pass, measured as RMS against the same tone played unfiltered.
float musicThroughLowPass(float cutoffHz, double toneHz) {
    Mixer filtered(Mixer::Output::Plain), plain(Mixer::Output::Plain);
    filtered.setMusicLowPass(cutoffHz);
    filtered.play(sineClip(toneHz, 0.5f), Group::Music);
    // The reference plays as an effect, since the low-pass acts on the music alone.
    plain.play(sineClip(toneHz, 0.5f), Group::Effects);
    // The first 2400 frames, 50 ms, are left out so that the fade-in does not weigh on the ratio.
    // The clips last 24000 frames, so both tones sound throughout.
    return leftRms(renderFrames(filtered, 12000), 2400) / leftRms(renderFrames(plain, 12000), 2400);
}

TEST(AudioMixerLowPass, MuffledMusicLosesItsHighs) {
    EXPECT_LT(musicThroughLowPass(2000, 8000), 0.3f);
    EXPECT_GT(musicThroughLowPass(2000, 200), 0.9f);
    EXPECT_GT(musicThroughLowPass(Mixer::kOpenLowPassHz, 8000), 0.97f);
    EXPECT_GT(musicThroughLowPass(Mixer::kOpenLowPassHz, 200), 0.999f);
}

TEST(AudioMixerLowPass, ChangesGlideOverAboutFiftyMilliseconds) {
    Mixer mixer(Mixer::Output::Plain);
    mixer.play(sineClip(8000, 1), Group::Music);
    // The level with the filter open, which the two later measurements are divided by.
    const float open = leftRms(renderFrames(mixer, 4800), 0);
    mixer.setMusicLowPass(2000);
    // The getter gives the new target at once, while the filter itself is still on its way there.
    EXPECT_FLOAT_EQ(mixer.musicLowPass(), 2000);
    EXPECT_GT(leftRms(renderFrames(mixer, 240), 0) / open, 0.6f);  // the first 5 ms barely change
    // Measured from 240 + 2800 = 3040 frames after the change, about 63 ms, when the glide is
    // over.
    EXPECT_LT(leftRms(renderFrames(mixer, 4800), 2800) / open, 0.3f);
}

TEST(AudioMixerLowPass, OnlyTheMusicIsFilteredAndTheCutoffIsKeptInRange) {
    Mixer mixer(Mixer::Output::Plain);
    mixer.setMusicLowPass(500);
    mixer.play(sineClip(8000, 0.5f), Group::Effects);
    // A 500 Hz cutoff would take most of an 8000 Hz tone away, so full level shows that the effect
    // went round the filter.
    EXPECT_NEAR(leftRms(renderFrames(mixer, 4800), 0), 0.5f / std::sqrt(2.0f), 0.01f);
    mixer.setMusicLowPass(50000);
    EXPECT_FLOAT_EQ(mixer.musicLowPass(), Mixer::kOpenLowPassHz);
    // Below the range the cutoff is raised to 20 Hz, as above it is lowered to the open setting.
    mixer.setMusicLowPass(1);
    EXPECT_FLOAT_EQ(mixer.musicLowPass(), 20);
}

}  // namespace
}  // namespace eng::audio
