// Tunes written as ".music" text: timing, notes, holds and rests, the seamless loop, and how
// mistakes are reported.
#include "engine/audio/music.h"

#include <gtest/gtest.h>

#include <cmath>

namespace eng::audio {
namespace {

// A parse failure is recorded with EXPECT, so this still returns and may hand back null. Callers
// therefore assert on the clip before they read it.
std::shared_ptr<const Clip> music(std::string_view text) {
    std::string error;
    auto clip = parseMusic(text, "test.music", error);
    EXPECT_TRUE(clip) << error;
    EXPECT_EQ(error, "");
    return clip;
}

// RMS of the seconds from..to of a clip.
float rms(const Clip& clip, double from, double to) {
    // Seconds become sample indices directly, which is right for one channel only. The range must
    // lie inside the clip and hold at least one sample, because the sum is divided by b - a.
    size_t a = static_cast<size_t>(from * kMixerRate), b = static_cast<size_t>(to * kMixerRate);
    double sum = 0;
    for (size_t i = a; i < b; ++i) sum += clip.samples()[i] * clip.samples()[i];
    return static_cast<float>(std::sqrt(sum / double(b - a)));
}

// A prefix for the tests to append to. It ends with a newline while "tone" is still the open
// instrument, so a following "sustain 0.8" still belongs to it.
constexpr const char* kSine = "tempo 120\ninstrument tone\nwave sine\nattack 0\nrelease 0.01\n";

TEST(AudioMusic, TheSongLastsItsStepsAtTheTempo) {
    // The bars only group the notes and add no steps: each row has 16. A beat at tempo 120 is 0.5
    // s and has 4 steps, so a step is 0.125 s and a b a makes 3 * 16 * 0.125 = 6 s.
    auto clip = music(std::string(kSine) +
                      "steps 4\npattern a\ntone C4 - - - | E4 - - - | G4 - - - | C5 - - -\n"
                      "pattern b\ntone C5 . . . . . . . . . . . . . . .\nsong a b a");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->channels(), 1);
    EXPECT_EQ(clip->frames(), static_cast<size_t>(6 * kMixerRate));  // 48 steps of 1/8 s
}

TEST(AudioMusic, NotesPlayTheirPitch) {
    // Neither a "steps" nor a "song" line is given: the defaults of four steps to a beat and the
    // pattern played once make these eight steps one second.
    auto clip = music(std::string(kSine) + "pattern a\ntone A4 - - - - - - -");
    ASSERT_TRUE(clip);
    int crossings = 0;
    const auto& s = clip->samples();
    // Zero counts as positive, so a sample of exactly 0 between two signs gives one crossing, not
    // two. A sine crosses twice per period, hence 880 for 440 Hz.
    for (size_t i = 1; i < s.size(); ++i) crossings += (s[i - 1] < 0) != (s[i] < 0);
    EXPECT_NEAR(crossings, 2 * 440, 3);  // one second of A4
}

TEST(AudioMusic, HoldsSustainAndRestsAreSilent) {
    auto clip = music(std::string(kSine) + "sustain 0.8\npattern a\ntone A4 - . . A4 . . .");
    ASSERT_TRUE(clip);
    EXPECT_GT(rms(*clip, 0.0, 0.25), 0.2f);    // held over two steps
    // The hold ends at 0.25 s and the 0.01 s release at 0.26 s, so the window opens just after it.
    EXPECT_LT(rms(*clip, 0.27, 0.5), 0.001f);  // then silent
    EXPECT_GT(rms(*clip, 0.5, 0.625), 0.2f);
    EXPECT_LT(rms(*clip, 0.65, 1.0), 0.001f);
}

TEST(AudioMusic, AnInstrumentLeftOutOfAPatternIsSilentInIt) {
    // Pattern b has no row for "tone", and its four rests give it the same 0.5 s as pattern a.
    // Sound after 0.52 s would mean that a note had carried over.
    auto clip = music(std::string(kSine) +
                      "instrument other\nwave square\npattern a\ntone A4 - - -\nother C3 - - -\n"
                      "pattern b\nother . . . .");
    ASSERT_TRUE(clip);
    EXPECT_GT(rms(*clip, 0.0, 0.45), 0.1f);
    EXPECT_LT(rms(*clip, 0.52, 1.0), 0.001f);
}

TEST(AudioMusic, NotesRingingPastTheEndContinueAtTheStart) {
    auto clip =
        music("tempo 120\ninstrument pad\nwave triangle\nrelease 0.2\npattern a\npad . . . A4");
    ASSERT_TRUE(clip);
    // The last note starts at 0.375 s and its release would run to 0.7 s. The clip stays 0.5 s
    // long, and the 0.2 s beyond it is mixed in at the start, clear of the window from 0.25 s.
    EXPECT_EQ(clip->frames(), static_cast<size_t>(0.5 * kMixerRate));
    EXPECT_GT(rms(*clip, 0.0, 0.05), 0.05f);     // the release of the last note
    EXPECT_LT(rms(*clip, 0.25, 0.375), 0.001f);  // the rests in the middle
}

TEST(AudioMusic, ADrumSlideBendsEachNote) {
    // The slide moves by -24 semitones in 0.1 s, so C5 at 523.25 Hz falls to a quarter, 130.8 Hz.
    // Counting starts at 0.15 s, when the pitch has settled.
    auto clip = music("instrument kick\nwave sine\nattack 0\nslide -24 0.1\npattern a\nkick C5 -");
    ASSERT_TRUE(clip);
    const auto& s = clip->samples();
    auto crossingsIn = [&](double from, double to) {
        int n = 0;
        for (size_t i = size_t(from * kMixerRate) + 1; i < size_t(to * kMixerRate); ++i)
            n += (s[i - 1] < 0) != (s[i] < 0);
        return n;
    };
    EXPECT_NEAR(crossingsIn(0.15, 0.25), 2 * 0.1 * 130.8, 3);  // two octaves down, at C3
}

struct ErrorCase {
    const char* text;
    const char* error;
};

class AudioMusicErrors : public testing::TestWithParam<ErrorCase> {};

TEST_P(AudioMusicErrors, NameTheLineAndTheWord) {
    std::string error;
    // The whole message is compared, so any change of wording in the parser has to be made in the
    // table below too.
    EXPECT_EQ(parseMusic(GetParam().text, "bad.music", error), nullptr);
    EXPECT_EQ(error, GetParam().error);
}

// Mistakes tied to a line give its number, while a tune without patterns has no line to name. In
// the last case a step lasts 2 s (tempo 30, one step to a beat), so 61 steps make 122 s, just over
// the limit.
INSTANTIATE_TEST_SUITE_P(
    Mistakes, AudioMusicErrors,
    testing::Values(
        ErrorCase{"tempo 500", "bad.music:1: tempo: '500' is out of range (30 to 300)"},
        ErrorCase{"steps 2.5", "bad.music:1: steps: '2.5' is not a whole number"},
        ErrorCase{"pattern a\nlead C4", "bad.music:2: pattern 'a': unknown instrument 'lead'"},
        ErrorCase{"instrument lead\npattern a\nlead C4 H4",
                  "bad.music:3: pattern 'a': 'H4' is neither a note, '-' (hold) nor '.' "
                  "(silence)"},
        ErrorCase{"instrument lead\nwaev saw", "bad.music:2: unknown directive 'waev'"},
        ErrorCase{"instrument lead\nwave sqare",
                  "bad.music:2: wave: unknown wave 'sqare' (sine, square, triangle, saw or "
                  "noise)"},
        ErrorCase{"wave saw",
                  "bad.music:1: wave: outside an instrument (write 'instrument NAME' first)"},
        ErrorCase{"instrument lead\ninstrument lead",
                  "bad.music:2: instrument: 'lead' is already defined"},
        ErrorCase{"instrument tempo",
                  "bad.music:1: instrument: 'tempo' is a directive, not a name"},
        ErrorCase{"instrument", "bad.music:1: instrument: needs a name"},
        ErrorCase{"instrument lead\npattern a\nlead C4\nsong a b",
                  "bad.music:4: song: unknown pattern 'b'"},
        ErrorCase{"instrument a\ninstrument b\npattern p\na C4 - - -\nb C4 -",
                  "bad.music:5: pattern 'p': 'b' has 2 steps, the longest row has 4"},
        ErrorCase{"instrument lead\nlead C4", "bad.music:2: 'lead': a row outside a pattern"},
        ErrorCase{"instrument lead\nslide -12", "bad.music:2: slide: needs a value after '-12'"},
        ErrorCase{"instrument lead", "bad.music: the tune has no patterns"},
        ErrorCase{"instrument lead\npattern a", "bad.music:2: pattern 'a' has no steps"},
        ErrorCase{"tempo 30\nsteps 1\ninstrument lead\npattern a\n"
                  "lead C4 - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - "
                  "- - - - - - - - - - - - - - - - - - - - - - - - - - - - - -\nsong a",
                  "bad.music:6: song: 122 s long, at most 120 s"}));

}  // namespace
}  // namespace eng::audio
