// The mixer's playback rate, the sound of a slowed game: everything heard plays slower and
// lower by it, on top of each voice's own pitch, which it leaves as the game set it; sounds no
// device hears keep time with the game's frames, so they end when they would at full speed.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/audio/mixer.h"

namespace eng::audio {
namespace {

std::shared_ptr<const Clip> sine(double hz, float seconds) {
    std::vector<float> s(static_cast<size_t>(seconds * kMixerRate));
    for (size_t i = 0; i < s.size(); ++i)
        s[i] =
            0.5f * static_cast<float>(std::sin(2 * 3.14159265358979 * hz * double(i) / kMixerRate));
    return std::make_shared<const Clip>(1, std::move(s));
}

// Sign changes of the left channel over a tenth of a second: 200 for 1000 Hz as recorded.
int crossingsInATenth(Mixer& mixer) {
    std::vector<float> out(2 * static_cast<size_t>(kMixerRate / 10));
    mixer.render(out.data(), kMixerRate / 10);
    int n = 0;
    for (size_t i = 2; i < out.size(); i += 2) n += (out[i - 2] < 0) != (out[i] < 0);
    return n;
}

TEST(MixerPlaybackRate, SlowsWhatIsHeardOnTopOfEachVoicesPitch) {
    const struct {
        float rate, pitch;
    } cases[] = {{1, 1}, {0.9f, 1}, {0.6f, 1}, {0.6f, 2}, {0.8f, 0.5f}};
    for (const auto& c : cases) {
        SCOPED_TRACE("rate " + std::to_string(c.rate) + ", pitch " + std::to_string(c.pitch));
        Mixer mixer(Mixer::Output::Plain);
        mixer.setPlaybackRate(c.rate);
        mixer.play(sine(1000, 1), Group::Effects, 1, c.pitch);
        EXPECT_NEAR(crossingsInATenth(mixer), 200 * c.rate * c.pitch, 3);
        mixer.setPlaybackRate(1);
        EXPECT_NEAR(crossingsInATenth(mixer), 200 * c.pitch, 3) << "the voice's pitch is kept";
    }
}

TEST(MixerPlaybackRate, StaysWithinItsRange) {
    const struct {
        float asked, kept;
    } cases[] = {{0.7f, 0.7f},
                 {0, Mixer::kMinPlaybackRate},
                 {-3, Mixer::kMinPlaybackRate},
                 {2, 1},
                 {std::numeric_limits<float>::quiet_NaN(), 1}};
    for (const auto& c : cases) {
        Mixer mixer;
        mixer.setPlaybackRate(c.asked);
        EXPECT_FLOAT_EQ(mixer.playbackRate(), c.kept) << c.asked;
    }
}

TEST(MixerPlaybackRate, UnheardSoundsEndWithTheGamesFrames) {
    Mixer mixer;
    mixer.setPlaybackRate(0.6f);
    const VoiceId id = mixer.play(sine(440, 0.5f), Group::Effects);
    mixer.advance(0.45);
    EXPECT_TRUE(mixer.isPlaying(id));
    mixer.advance(0.1);
    EXPECT_FALSE(mixer.isPlaying(id)) << "half a second of the game's frames, at any rate";
}

}  // namespace
}  // namespace eng::audio
