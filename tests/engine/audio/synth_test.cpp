// Sound effects written as ".sfx" text: what the directives make of the sound, and how mistakes
// are reported.
#include "engine/audio/synth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace eng::audio {
namespace {

// Also requires that a successful parse leaves the error text empty. The clip may be null after a
// failure, so callers assert on it first.
std::shared_ptr<const Clip> synth(std::string_view text) {
    std::string error;
    auto clip = parseSynth(text, "test.sfx", error);
    EXPECT_TRUE(clip) << error;
    EXPECT_EQ(error, "");
    return clip;
}

// Counts sign changes between neighbours within from..to, with "to" excluded. Starting at from + 1
// keeps the pair inside the range, and zero counts as positive.
int zeroCrossings(const std::vector<float>& s, size_t from, size_t to) {
    int n = 0;
    for (size_t i = from + 1; i < to; ++i) n += (s[i - 1] < 0) != (s[i] < 0);
    return n;
}

// The largest jump between neighbouring samples serves as a measure of how sharp the edges are. It
// is 0 for fewer than two samples.
float maxStep(const std::vector<float>& s) {
    float m = 0;
    for (size_t i = 1; i < s.size(); ++i) m = std::max(m, std::fabs(s[i] - s[i - 1]));
    return m;
}

TEST(AudioSynth, TheChirpOfTheExample) {
    // The remarks after "#" are part of the text being parsed, so this also checks that they are
    // ignored at the end of a line.
    auto clip = synth(R"(# a rising chirp
length 0.25          # seconds
wave square          # sine | square | triangle | saw | noise
freq 440 -> 880      # start -> end (Hz), linear or `exp` glide
volume 0.5
attack 0.01
decay 0.2            # ADSR-lite: attack, decay to sustain, release
sustain 0.3
release 0.05
vibrato 6 0.02       # rate Hz, depth (fraction)
)");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->channels(), 1);
    // 0.25 s at 48000 frames a second.
    EXPECT_EQ(clip->frames(), 12000u);
    const auto& s = clip->samples();
    float peak = 0;
    for (float v : s) peak = std::max(peak, std::fabs(v));
    // The attack reaches the full volume of 0.5 before the decay begins, so the peak belongs near
    // 0.5 although the sustain is lower.
    EXPECT_GT(peak, 0.4f);
    EXPECT_LT(peak, 0.6f);
    EXPECT_NEAR(s.back(), 0.0f, 0.01f);  // the release ends in silence
}

// The text goes in as the rest of a "freq" line, so it may be a number, a note name or a glide.
struct PitchCase {
    const char* freq;
    double meanHz;  // the average pitch over the sound
};

class AudioSynthPitch : public testing::TestWithParam<PitchCase> {};

TEST_P(AudioSynthPitch, FollowsTheFreqLine) {
    std::string text =
        std::string("wave sine\nlength 1\nattack 0\nrelease 0\nfreq ") + GetParam().freq;
    auto clip = synth(text);
    ASSERT_TRUE(clip);
    // Over exactly one second the number of periods equals the mean pitch, and each gives two
    // crossings. The slack of 3 covers the periods cut off at the ends.
    EXPECT_NEAR(zeroCrossings(clip->samples(), 0, clip->frames()), 2 * GetParam().meanHz, 3);
}

// A linear glide averages its two ends: (500 + 1500) / 2 = 1000. An exponential one stays longer
// in the low part and averages (1500 - 500) / ln 3, about 910. The bare arrow must give the same
// as "linear".
INSTANTIATE_TEST_SUITE_P(Glides, AudioSynthPitch,
                         testing::Values(PitchCase{"1000", 1000}, PitchCase{"A4", 440},
                                         PitchCase{"C#5", 554.365}, PitchCase{"500 -> 1500", 1000},
                                         PitchCase{"500 -> 1500 linear", 1000},
                                         PitchCase{"500 -> 1500 exp", 1000 / std::log(3.0)}));

TEST(AudioSynth, VolumeAndEnvelopeShapeTheLoudness) {
    // The level climbs to 0.4 by 0.1 s, falls to 0.4 * 0.5 = 0.2 by 0.2 s, holds until 0.8 s and
    // fades out by 1 s. A square wave suits this because its magnitude follows the envelope
    // directly.
    auto clip = synth(
        "wave square\nlength 1\nvolume 0.4\nattack 0.1\ndecay 0.1\nsustain 0.5\n"
        "release 0.2");
    ASSERT_TRUE(clip);
    const auto& s = clip->samples();
    auto levelAt = [&](double seconds) {
        size_t at = static_cast<size_t>(seconds * kMixerRate);
        float m = 0;
        // The loudest of 240 frames, or 5 ms. On the rising attack that is the window's end, so
        // 0.045 s reads the level at 0.05 s; on the falling release it is the start, about 0.105
        // at 0.895 s.
        for (size_t i = at; i < at + 240; ++i) m = std::max(m, std::fabs(s[i]));
        return m;
    };
    EXPECT_NEAR(levelAt(0.045), 0.2f, 0.02f);  // half way up the attack
    EXPECT_NEAR(levelAt(0.1), 0.4f, 0.02f);    // full
    EXPECT_NEAR(levelAt(0.5), 0.2f, 0.02f);    // sustained at half
    EXPECT_NEAR(levelAt(0.895), 0.1f, 0.02f);  // half way through the release
}

TEST(AudioSynth, LayersCopyTheOneBeforeAndCanStartLate) {
    auto one = synth("wave sine\nfreq 880\nlength 0.2\nvolume 0.3");
    // The second layer states only its delay, so its wave, pitch, length and volume must come from
    // the first. The whole then lasts 0.3 + 0.2 = 0.5 s.
    auto two = synth("wave sine\nfreq 880\nlength 0.2\nvolume 0.3\nlayer\ndelay 0.3");
    ASSERT_TRUE(one && two);
    EXPECT_EQ(two->frames(), static_cast<size_t>(0.5 * kMixerRate));
    // The second layer is the first again, 0.3 s later.
    for (size_t i = 0; i < one->frames(); ++i) {
        // The delayed layer is still silent during the first 0.2 s, so the mix equals the single
        // sound there. 14400 frames are 0.3 s. ASSERT stops at the first difference instead of
        // reporting thousands.
        ASSERT_NEAR(two->samples()[i], one->samples()[i], 1e-6);
        ASSERT_NEAR(two->samples()[i + 14400], one->samples()[i], 1e-6);
    }
}

TEST(AudioSynth, NoiseIsTheSameEveryTimeAndItsRateSetsItsPitch) {
    const char* text = "wave noise\nfreq 8000\nlength 0.5\nattack 0\nrelease 0";
    auto a = synth(text);
    auto b = synth(text);
    ASSERT_TRUE(a && b);
    // Compared exactly, without tolerance: the noise may not depend on the time or on sounds made
    // earlier.
    EXPECT_EQ(a->samples(), b->samples());
    auto low = synth("wave noise\nfreq 500\nlength 0.5\nattack 0\nrelease 0");
    ASSERT_TRUE(low);
    // The rates differ by a factor of 16, but noise crosses zero at random, so only a factor of 4
    // is demanded.
    EXPECT_GT(zeroCrossings(a->samples(), 0, a->frames()),
              4 * zeroCrossings(low->samples(), 0, low->frames()));
}

TEST(AudioSynth, ALowPassTakesTheEdgeOff) {
    auto bright = synth("wave saw\nfreq 220\nlength 0.5");
    auto dull = synth("wave saw\nfreq 220\nlength 0.5\nlowpass 600");
    ASSERT_TRUE(bright && dull);
    // A saw's largest step is the drop at the end of each period. The low-pass spreads that drop
    // over many samples, so the step must shrink to under a fifth.
    EXPECT_LT(maxStep(dull->samples()), 0.2f * maxStep(bright->samples()));
}

TEST(AudioSynth, ALoopingSoundRunsOnThroughItsSeam) {
    // The pitch doubles on the way, so the end does not lead naturally into the start. The 0.1 s
    // blend overlaps the two, which shortens the clip from 1 s to 0.9 s.
    const char* text = "wave sine\nfreq 200 -> 400\nlength 1\nattack 0\nrelease 0\nloop 0.1";
    auto clip = synth(text);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->frames(), static_cast<size_t>(0.9 * kMixerRate));
    const auto& s = clip->samples();
    EXPECT_LE(std::fabs(s.front() - s.back()), 1.5f * maxStep(s));
}

// The music tests have a struct of the same name in the same namespace. The unnamed namespace
// keeps the two apart when both are linked into one program.
struct ErrorCase {
    const char* text;
    const char* error;
};

class AudioSynthErrors : public testing::TestWithParam<ErrorCase> {};

TEST_P(AudioSynthErrors, NameTheLineAndTheWord) {
    std::string error;
    EXPECT_EQ(parseSynth(GetParam().text, "bad.sfx", error), nullptr);
    EXPECT_EQ(error, GetParam().error);
}

// Comments and blank lines count towards the line number, and a text with no directives gets none.
// The first layer exists without being written, so the fourth "layer" line asks for a fifth. A
// blend of 0.08 s needs at least 0.16 s of sound, more than the 0.1 s given. "nan" has its own
// case because it compares false with both limits and could slip through a range check.
INSTANTIATE_TEST_SUITE_P(
    Mistakes, AudioSynthErrors,
    testing::Values(
        ErrorCase{"lenght 0.2", "bad.sfx:1: unknown directive 'lenght'"},
        ErrorCase{"length abc", "bad.sfx:1: length: 'abc' is not a number"},
        ErrorCase{"length 20", "bad.sfx:1: length: '20' is out of range (0.001 to 10)"},
        ErrorCase{"length", "bad.sfx:1: length: needs a value after 'length'"},
        ErrorCase{"# a comment\n\nwave sqare",
                  "bad.sfx:3: wave: unknown wave 'sqare' (sine, "
                  "square, triangle, saw or noise)"},
        ErrorCase{"wave", "bad.sfx:1: wave: needs one of sine, square, triangle, saw, noise"},
        ErrorCase{"freq 440 880", "bad.sfx:1: freq: unexpected '880' (write A -> B)"},
        ErrorCase{"freq 440 ->", "bad.sfx:1: freq: needs a value after '->'"},
        ErrorCase{"freq H4", "bad.sfx:1: freq: 'H4' is neither a frequency nor a note name"},
        ErrorCase{"freq 440 -> 880 cubic",
                  "bad.sfx:1: freq: unknown glide 'cubic' (exp or linear)"},
        ErrorCase{"volume 0.5 loud", "bad.sfx:1: volume: unexpected 'loud'"},
        ErrorCase{"volume 1.5", "bad.sfx:1: volume: '1.5' is out of range (0 to 1)"},
        ErrorCase{"vibrato 6", "bad.sfx:1: vibrato: needs a value after '6'"},
        ErrorCase{"duty nan", "bad.sfx:1: duty: 'nan' is not a number"},
        ErrorCase{"lowpass 3000 to 500", "bad.sfx:1: lowpass: unexpected 'to' (write A -> B)"},
        ErrorCase{"layer\nlayer\nlayer\nlayer", "bad.sfx:4: layer: at most 4 layers"},
        ErrorCase{"layer 2", "bad.sfx:1: layer: unexpected '2'"},
        ErrorCase{"length 0.1\nloop 0.08",
                  "bad.sfx:2: loop: blending 0.08 s needs a sound at least twice as long"},
        ErrorCase{"", "bad.sfx: the sound definition says nothing"},
        ErrorCase{"# only a comment\n", "bad.sfx: the sound definition says nothing"}));

}  // namespace
}  // namespace eng::audio
