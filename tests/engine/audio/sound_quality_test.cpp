// Every sound and tune of the game, as the mixer plays it: a new voice rises from silence
// instead of jumping (a click), no sound carries a DC offset, and the sea's muffle takes enough
// off the tune of every stage with a sea to be heard.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "engine/audio/clip.h"
#include "engine/audio/loudness.h"
#include "engine/audio/mix_analysis.h"
#include "engine/audio/mixer.h"
#include "support/test_support.h"

namespace eng::audio {
namespace {

std::string soundFolder() {
    return testing_support::sourceContentFolder() + "/sound";
}

std::vector<std::string> everySound() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(soundFolder()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Tunes take a moment to make: each is made once for the whole file.
std::shared_ptr<const Clip> clipOf(const std::string& name) {
    static std::map<std::string, std::shared_ptr<const Clip>> made;
    auto& clip = made[name];
    if (!clip) clip = loadClip(soundFolder() + "/" + name);
    return clip;
}

Group groupOf(const std::string& name) {
    return name.ends_with(".music") ? Group::Music : Group::Effects;
}

class EverySound : public testing::TestWithParam<std::string> {};

TEST_P(EverySound, ANewVoiceRisesFromSilence) {
    auto clip = clipOf(GetParam());
    ASSERT_TRUE(clip);
    // Loud and fast (the charge at full pitch) is where a jump would be largest.
    for (float pitch : {1.0f, 2.2f}) {
        SCOPED_TRACE(pitch);
        Mixer mixer;
        mixer.play(clip, groupOf(GetParam()), 1.0f, pitch, /*loop=*/true);
        std::vector<float> out(2 * Mixer::kFadeInFrames);
        mixer.render(out.data(), Mixer::kFadeInFrames);
        for (int i = 0; i < Mixer::kFadeInFrames; ++i) {
            // The fade-in bounds every sample by how far it has come up from zero.
            const float bound = float(i + 1) / Mixer::kFadeInFrames + 1e-4f;
            ASSERT_LE(std::fabs(out[2 * i]), bound) << "frame " << i;
            ASSERT_LE(std::fabs(out[2 * i + 1]), bound) << "frame " << i;
        }
        EXPECT_LT(std::fabs(out[0]), 0.01f);
    }
}

TEST_P(EverySound, CarriesNoDcOffset) {
    auto clip = clipOf(GetParam());
    ASSERT_TRUE(clip);
    EXPECT_LT(std::fabs(measureClip(*clip).dc), 0.002);
}

INSTANTIATE_TEST_SUITE_P(Content, EverySound, testing::ValuesIn(everySound()),
                         [](const testing::TestParamInfo<std::string>& info) {
                             std::string name = info.param;
                             std::replace(name.begin(), name.end(), '.', '_');
                             return name;
                         });

// The tune of every stage that holds a sea, found in the stage layouts themselves so that a sea
// added to another stage brings its tune under the same rule.
std::vector<std::string> tunesOfStagesWithASea() {
    std::vector<std::string> tunes;
    const std::regex music(R"(StageMusic:\s*\{clip:\s*sound/([A-Za-z0-9_]+\.music))");
    for (int stage = 1; stage <= 5; ++stage) {
        std::ifstream file(testing_support::sourceContentFolder() + "/scenes/Stage" +
                           std::to_string(stage) + ".yaml");
        const std::string text{std::istreambuf_iterator<char>(file), {}};
        std::smatch found;
        if (text.find("template: SeaZone") != std::string::npos &&
            std::regex_search(text, found, music))
            tunes.push_back(found[1]);
    }
    return tunes;
}

TEST(SeaMuffle, FindsTheSeasOfTheCoastAndTheExtraStage) {
    const auto tunes = tunesOfStagesWithASea();
    EXPECT_NE(std::find(tunes.begin(), tunes.end(), "BGM_STAGE2.music"), tunes.end());
    EXPECT_NE(std::find(tunes.begin(), tunes.end(), "BGM_STAGE5.music"), tunes.end());
}

class TuneUnderTheSea : public testing::TestWithParam<std::string> {};

TEST_P(TuneUnderTheSea, LosesAtLeastThreeLoudnessUnits) {
    auto tune = clipOf(GetParam());
    ASSERT_TRUE(tune);
    const double open = musicLoudness(tune, Mixer::kOpenLowPassHz);
    const double underwater = musicLoudness(tune, 2000);  // the sea's cutoff
    EXPECT_GE(open - underwater, 3.0) << "open " << open << " LUFS, under water " << underwater;
}

INSTANTIATE_TEST_SUITE_P(StagesWithASea, TuneUnderTheSea,
                         testing::ValuesIn(tunesOfStagesWithASea()),
                         [](const testing::TestParamInfo<std::string>& info) {
                             return info.param.substr(0, info.param.find('.'));
                         });

}  // namespace
}  // namespace eng::audio
