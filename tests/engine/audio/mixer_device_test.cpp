// The mixer on a real SDL sound device: the disk driver writes what the device would have played
// to a file, so the test can read the mix back; a driver that does not exist stands for a
// machine without sound.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/mixer.h"
#include "engine/base/log.h"
#include "support/test_support.h"

namespace eng::audio {
namespace {

namespace fs = std::filesystem;

// Sets environment variables for one test and puts the old values back afterwards.
class ScopedEnv {
  public:
    void set(const char* name, const std::string& value) {
        const char* old = std::getenv(name);
        saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second) {
                setenv(it->first, it->second->c_str(), 1);
            } else {
                unsetenv(it->first);
            }
        }
    }

  private:
    std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

class AudioMixerDevice : public testing::Test {
  protected:
    void SetUp() override {
        // The driver is chosen when SDL's audio starts; someone else's running audio would keep
        // its own.
        if (SDL_WasInit(SDL_INIT_AUDIO)) GTEST_SKIP() << "SDL audio is already running";
        folder_ = testing_support::scratchFile("audio");
        fs::create_directories(folder_);
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }

    ScopedEnv env_;
    fs::path folder_;
};

TEST_F(AudioMixerDevice, TheDeviceHearsTheMix) {
    NEEDS_PROCESSES_AND_THREADS();
    const fs::path file = folder_ / "out.raw";
    env_.set("SDL_AUDIODRIVER", "disk");
    env_.set("SDL_DISKAUDIOFILE", file.string());
    env_.set("SDL_DISKAUDIODELAY", "0");  // as fast as it can, not in real time

    std::vector<float> sine(4800);
    for (size_t i = 0; i < sine.size(); ++i)
        sine[i] = 0.5f *
                  static_cast<float>(std::sin(2 * 3.14159265358979 * 440 * double(i) / kMixerRate));
    Mixer mixer(Mixer::Output::Plain);
    VoiceId id = mixer.play(std::make_shared<const Clip>(1, sine), Group::Effects);
    ASSERT_TRUE(mixer.openDevice());
    EXPECT_TRUE(mixer.hasDevice());
    // The device thread plays the 0.1 s sound in a moment, or later on a starved machine: the
    // bound only guards a hang.
    const auto hang = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (mixer.isPlaying(id) && std::chrono::steady_clock::now() < hang) SDL_Delay(1);
    mixer.closeDevice();
    EXPECT_FALSE(mixer.hasDevice());
    ASSERT_FALSE(mixer.isPlaying(id));

    // The device wrote whole buffers until it was closed: the sound, then silence. On a busy
    // machine its thread may write a buffer of silence before the device is unpaused: the sound
    // starts where the first sample that is not silent says (its first sample is zero).
    std::ifstream in(file, std::ios::binary);
    std::vector<float> written(fs::file_size(file) / sizeof(float));
    in.read(reinterpret_cast<char*>(written.data()),
            static_cast<std::streamsize>(written.size() * sizeof(float)));
    size_t start = 0;
    while (start < written.size() / 2 && written[2 * start] == 0.0f) ++start;
    start = start > 0 ? start - 1 : 0;
    for (size_t i = 0; i < 2 * start; ++i) ASSERT_EQ(written[i], 0.0f) << "before the sound";
    ASSERT_GE(written.size(), 2 * (start + sine.size()));
    for (size_t i = 0; i < sine.size(); ++i) {
        // The sound fades in over its first frames, as every new voice does.
        const float fade = std::min(1.0f, float(i + 1) / Mixer::kFadeInFrames);
        ASSERT_NEAR(written[2 * (start + i)], sine[i] * fade, 1e-5) << "frame " << i;
        ASSERT_NEAR(written[2 * (start + i) + 1], sine[i] * fade, 1e-5) << "frame " << i;
    }
    for (size_t i = 2 * (start + sine.size()); i < written.size(); ++i) ASSERT_EQ(written[i], 0.0f);
}

TEST_F(AudioMixerDevice, WithoutADeviceTheGameRunsSilent) {
    NEEDS_PROCESSES_AND_THREADS();
    env_.set("SDL_AUDIODRIVER", "no-such-driver");
    log::Capture capture;
    Mixer mixer;
    EXPECT_FALSE(mixer.openDevice());
    EXPECT_FALSE(mixer.hasDevice());
    ASSERT_EQ(capture.lines().size(), 1u);
    EXPECT_EQ(capture.lines()[0].level, log::Level::Warning)
        << "nothing failed that the game needs";
    EXPECT_TRUE(capture.contains("sound: no audio device ("));
    EXPECT_TRUE(capture.contains("); the game runs silent"));

    VoiceId id =
        mixer.play(std::make_shared<const Clip>(1, std::vector<float>(4800, 0.1f)), Group::Effects);
    mixer.advance(0.09);
    EXPECT_TRUE(mixer.isPlaying(id));
    mixer.advance(0.02);
    EXPECT_FALSE(mixer.isPlaying(id));
    EXPECT_FALSE(SDL_WasInit(SDL_INIT_AUDIO));
}

}  // namespace
}  // namespace eng::audio
