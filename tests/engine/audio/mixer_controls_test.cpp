// The mixers come from content: each exposed parameter drives a group's volume, or none; a
// malformed mixers file names its line and changes nothing.
#include "engine/audio/mixer_controls.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/test_support.h"

namespace {

// The text becomes content/mixers.yaml, and the error is a piece of the message that has to come
// back, with the file name and the line where there is one to name.
struct MixersCase {
    const char* text;
    const char* error;  // nullptr: accepted
};

class MixersFile : public testing::TestWithParam<MixersCase> {};

TEST_P(MixersFile, IsReadOrRefusedWithItsLine) {
    testing_support::TempDir dir;
    // The catalog is the same in each case, so mixers.yaml alone decides whether the library
    // opens.
    dir.write("content/catalog.yaml", "scenes: {}\n");
    dir.write("content/mixers.yaml", GetParam().text);
    std::string err;
    auto lib = eng::ContentLibrary::open(dir.path() + "/content", err);
    if (!GetParam().error) {
        EXPECT_TRUE(lib) << err;
        return;
    }
    EXPECT_FALSE(lib);
    // Only a part of the message is looked for, so the wording around it may change without
    // touching the cases.
    EXPECT_NE(err.find(GetParam().error), std::string::npos) << err;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MixersFile,
    testing::Values(MixersCase{"TestMixerA:\n  Loud: music\n  Soft: none\n", nullptr},
                    MixersCase{"TestMixerB:\n  Loud: drums\n", "mixers.yaml:2: expected music"},
                    MixersCase{"TestMixerC: 3\n", "mixers.yaml:1: mixer 'TestMixerC' needs"},
                    MixersCase{"- just a list\n", "mixers.yaml:1: expected mixer names"}));

TEST(AudioMixers, ParametersDriveTheirGroupsAndKeepTheirValuesOverAReload) {
    std::vector<std::pair<eng::audio::Group, float>> heard;
    eng::AudioMixer::setGroupListener([&](eng::audio::Group g, float dB) {
        heard.push_back({g, dB});
    });
    testing_support::TempDir dir;
    dir.write("content/catalog.yaml", "scenes: {}\n");
    dir.write("content/mixers.yaml", "TestMixer:\n  Music: music\n  Fx: effects\n  Other: none\n");
    std::string err;
    ASSERT_TRUE(eng::ContentLibrary::open(dir.path() + "/content", err)) << err;
    eng::AudioMixer* mixer = eng::AudioMixer::named("TestMixer");
    ASSERT_TRUE(mixer);
    // Whatever the listener heard while the content was opened is dropped, so the count below
    // covers only the setFloat calls.
    heard.clear();
    EXPECT_TRUE(mixer->setFloat("Fx", -6));
    EXPECT_TRUE(mixer->setFloat("Other", -3));
    EXPECT_FALSE(mixer->setFloat("Nowhere", -3));
    // Of the three calls only Fx reaches a group: Other is accepted but drives none, and Nowhere
    // is refused.
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].first, eng::audio::Group::Effects);
    EXPECT_EQ(heard[0].second, -6);

    // Opening the content again (another run of the loader) keeps what the settings set.
    ASSERT_TRUE(eng::ContentLibrary::open(dir.path() + "/content", err)) << err;
    // Starts at a value other than -6, so the check below passes only if getFloat writes the kept
    // one.
    float dB = 0;
    EXPECT_TRUE(eng::AudioMixer::named("TestMixer")->getFloat("Fx", dB));
    EXPECT_EQ(dB, -6);
    // The listener holds a reference to the local list, so it must be gone before the list is.
    eng::AudioMixer::setGroupListener(nullptr);
}

}  // namespace
