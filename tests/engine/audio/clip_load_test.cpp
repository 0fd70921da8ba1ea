// Loading clips from content files: recorded WAV files in the formats SDL reads, sound
// definitions, and every way a file can be wrong.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/clip.h"
#include "engine/base/log.h"
#include "support/test_support.h"

namespace eng::audio {
namespace {

namespace fs = std::filesystem;

// Appends the low `bytes` bytes of a value, lowest first, as WAV stores its numbers: 48000
// (0xBB80) in 4 bytes becomes 80 BB 00 00. A negative sample cast to unsigned keeps its two's
// complement bytes, so -8192 in 2 bytes becomes 00 E0. `bytes` must not exceed 4, the width of the
// value.
void putLe(std::string& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// A PCM WAV file holding `frames` frames of the same value in every channel.
std::string pcmWav(int bits, int channels, int rate, int frames, int32_t value) {
    const int bytesPerSample = bits / 8;
    const uint32_t dataBytes = static_cast<uint32_t>(frames * channels * bytesPerSample);
    std::string out = "RIFF";
    // The RIFF size leaves out the first 8 bytes of the file: 4 for "WAVE", 24 for the format
    // chunk with its header and 8 for the data header make 36, plus the samples.
    putLe(out, 36 + dataBytes, 4);
    out += "WAVEfmt ";
    putLe(out, 16, 4);
    putLe(out, 1, 2);  // PCM
    putLe(out, static_cast<uint32_t>(channels), 2);
    putLe(out, static_cast<uint32_t>(rate), 4);
    // Bytes per second, then bytes per frame: 48000 Hz mono at 16 bits gives 96000 and 2.
    putLe(out, static_cast<uint32_t>(rate * channels * bytesPerSample), 4);
    putLe(out, static_cast<uint32_t>(channels * bytesPerSample), 2);
    putLe(out, static_cast<uint32_t>(bits), 2);
    out += "data";
    putLe(out, dataBytes, 4);
    for (int i = 0; i < frames * channels; ++i)
        putLe(out, static_cast<uint32_t>(value), bytesPerSample);
    return out;
}

class AudioClipLoad : public testing::Test {
  protected:
    void SetUp() override {
        folder_ = testing_support::scratchFile("clips");
        fs::create_directories(folder_);
    }
    // The error_code overload keeps a failed removal from throwing out of the teardown.
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }
    // Binary mode keeps line ends and sample bytes as given. The stream is a temporary, closed at
    // the end of its statement, so the file is complete before a caller loads it.
    std::string write(const std::string& name, const std::string& bytes) {
        std::string path = (folder_ / name).string();
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    fs::path folder_;
};

// `value` is the raw sample in the file's own format, `expected` the float level it must become.
// 16-bit samples divide by 32768, so 16384 gives 0.5; 8-bit ones are unsigned around 128, so 192
// gives (192 - 128) / 128 = 0.5.
struct WavCase {
    int bits, channels, rate;
    int32_t value;
    float expected;
};

// WithParamInterface adds only the parameter, as AudioClipLoad already brings in testing::Test.
class AudioClipWav : public AudioClipLoad, public testing::WithParamInterface<WavCase> {};

// Half a second of a constant level is written at the file's rate. The length is compared with a
// tolerance because 11025 / 2 is cut to 5512 frames and resampling may shift the count. More than
// two channels come out as stereo.
TEST_P(AudioClipWav, IsConvertedToFloatAtTheMixerRate) {
    const WavCase& c = GetParam();
    log::Capture capture;
    auto clip =
        loadClip(write("tone.wav", pcmWav(c.bits, c.channels, c.rate, c.rate / 2, c.value)));
    ASSERT_TRUE(clip);
    EXPECT_TRUE(capture.lines().empty());
    EXPECT_EQ(clip->channels(), std::min(c.channels, 2));
    EXPECT_NEAR(clip->seconds(), 0.5f, 0.002f);
    // Away from the edges, where the resampler rings, the level is the file's.
    size_t middle = clip->frames() / 2 * static_cast<size_t>(clip->channels());
    // `middle` is the first channel of the middle frame, and adding channels - 1 gives its last;
    // in mono both are the same sample.
    EXPECT_NEAR(clip->samples()[middle], c.expected, 2e-3);
    EXPECT_NEAR(clip->samples()[middle + static_cast<size_t>(clip->channels()) - 1], c.expected,
                2e-3);
}

INSTANTIATE_TEST_SUITE_P(Formats, AudioClipWav,
                         testing::Values(WavCase{16, 1, 48000, 16384, 0.5f},
                                         WavCase{16, 2, 22050, -8192, -0.25f},
                                         WavCase{8, 1, 11025, 192, 0.5f},
                                         WavCase{16, 4, 44100, 16384, 0.5f}));

TEST_F(AudioClipLoad, ASoundDefinitionIsSynthesised) {
    auto clip = loadClip(write("blip.sfx", "wave sine\nlength 0.1\n"));
    ASSERT_TRUE(clip);
    // 0.1 s at the mixer's 48000 frames a second.
    EXPECT_EQ(clip->frames(), 4800u);
}

// Each file must give no clip and exactly one error line. The missing file is only named, never
// written.
TEST_F(AudioClipLoad, ProblemsAreLoggedOnceWithTheFileAndLine) {
    const std::string bad = write("bad.sfx", "length 0.1\nwave bell\n");
    const std::string badTune = write("bad.music", "tempo fast\n");
    const std::string broken = write("broken.wav", "RIFF....WAVEnot really");
    const std::string missing = (folder_ / "missing.sfx").string();
    const std::string other = write("tune.ogg", "OggS");
    struct Case {
        std::string path, expected;
    } cases[] = {
        {bad, bad + ":2: wave: unknown wave 'bell'"},
        {badTune, badTune + ":1: tempo: 'fast' is not a number"},
        {broken, broken + ": cannot read the sound ("},
        {missing, missing + ": cannot read the file"},
        {other, other + ": not a sound file (.wav, .sfx or .music)"},
    };
    for (const Case& c : cases) {
        log::Capture capture;
        EXPECT_EQ(loadClip(c.path), nullptr) << c.path;
        ASSERT_EQ(capture.lines().size(), 1u) << c.path;
        EXPECT_EQ(capture.lines()[0].level, log::Level::Error);
        // rfind from position 0 tests for a prefix, so the text after the expected part, such as
        // the reason in brackets for the broken WAV, is left open.
        EXPECT_EQ(capture.lines()[0].text.rfind(c.expected, 0), 0u) << capture.lines()[0].text;
    }
}

// Five samples in stereo make two whole frames; the fifth has no partner and is dropped, leaving
// four.
TEST(AudioClip, CountsFramesAndDropsAHalfFrame) {
    Clip stereo(2, {0.1f, 0.2f, 0.3f, 0.4f, 0.5f});
    EXPECT_EQ(stereo.channels(), 2);
    EXPECT_EQ(stereo.frames(), 2u);
    EXPECT_EQ(stereo.samples().size(), 4u);
    Clip mono(1, std::vector<float>(24000));
    EXPECT_FLOAT_EQ(mono.seconds(), 0.5f);
}

}  // namespace
}  // namespace eng::audio
