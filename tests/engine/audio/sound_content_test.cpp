// The game's own sounds in content/sound: every file loads without a complaint, every sound the
// game plays by name is there, and each is audible, within full scale, and as long as its use
// wants. Sounds that loop must run through their seam without a jump.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/audio/clip.h"
#include "engine/base/log.h"

namespace eng::audio {
namespace {

namespace fs = std::filesystem;

#ifdef CHARGEBALL_SOURCE_DIR
// With the source folder compiled in, the test finds the sounds from any working directory.
// Without it, the relative path below works only when run from the folder that holds "content".
const fs::path kSoundFolder = fs::path(CHARGEBALL_SOURCE_DIR) / "content" / "sound";
#else
const fs::path kSoundFolder = fs::path("content") / "sound";
#endif

// Names are file stems without an extension. A name listed here must have a file and may last at
// most 2.5 s.
constexpr const char* kEffects[] = {
    "SE_DECIDE",     "SE_CANCEL",  "SE_SELECT", "SE_SPAWN",   "SE_RESPAWN",    "SE_DEATH",
    "SE_CHARGE",     "SE_JUMP",    "SE_COIN",   "SE_BIGCOIN", "SE_KEY",        "SE_CHECKPOINT",
    "SE_SPEEDBLOCK", "SE_THUNDER", "SE_CRUSH",  "SE_SHOT",    "SE_COUNT_LOOP", "SE_MUNI1",
    "SE_MUNI2",      "SE_CRASH",   "SE_BOUNCE", "SE_LAUNCH",  "SE_SPLASH",     "SE_UNDERWATER",
    "SE_FULLCHARGE", "SE_WIND"};
constexpr const char* kMusic[] = {"BGM_TITLE",  "BGM_SELECT", "BGM_STAGE",  "BGM_STAGE2",
                                  "BGM_STAGE3", "BGM_STAGE4", "BGM_STAGE5", "BGM_STORY"};
// Each of these also stands in one of the two lists above, so the seam check comes on top of the
// length check.
constexpr const char* kLoops[] = {"SE_CHARGE",  "SE_COUNT_LOOP", "SE_UNDERWATER", "BGM_TITLE",
                                  "BGM_SELECT", "BGM_STAGE",     "BGM_STAGE2",    "BGM_STAGE3",
                                  "BGM_STAGE4", "BGM_STAGE5",    "BGM_STORY"};

class AudioContent : public testing::Test {
  protected:
    // Synthesising every sound takes a moment: do it once for all the checks.
    static void SetUpTestSuite() {
        // The capture has to exist before the first load to collect what the loader logs. Its
        // lines are copied out because it ends with this function.
        log::Capture capture;
        for (const auto& entry : fs::directory_iterator(kSoundFolder)) {
            if (!entry.is_regular_file()) continue;
            // A failed load still leaves an entry, holding null, which the first test reports by
            // name. Two files that differ only in extension would share one key, and the later
            // would replace the earlier.
            clips_[entry.path().stem().string()] = loadClip(entry.path().string());
        }
        for (const log::Line& line : capture.lines()) problems_.push_back(line.text);
    }

    // Uses find because operator[] would add a null entry for an absent name, which the load check
    // would then take for a failed file. The map keeps ownership of the clip.
    static const Clip* clip(const std::string& name) {
        auto it = clips_.find(name);
        return it == clips_.end() ? nullptr : it->second.get();
    }

    static inline std::map<std::string, std::shared_ptr<const Clip>> clips_;
    static inline std::vector<std::string> problems_;
};

TEST_F(AudioContent, EveryFileLoadsWithoutAComplaint) {
    // An empty folder would otherwise pass, since the loops below would have nothing to check.
    ASSERT_FALSE(clips_.empty()) << "no sounds in " << kSoundFolder;
    for (const std::string& problem : problems_) ADD_FAILURE() << problem;
    for (const auto& [name, c] : clips_) {
        ASSERT_TRUE(c) << name;
        float peak = 0;
        for (float s : c->samples()) peak = std::max(peak, std::fabs(s));
        EXPECT_LE(peak, 1.0f) << name;
        EXPECT_GE(peak, 0.1f) << name << " is hardly audible";
    }
}

TEST_F(AudioContent, EverySoundTheGamePlaysIsThere) {
    for (const char* name : kEffects) {
        const Clip* c = clip(name);
        ASSERT_TRUE(c) << name;
        EXPECT_LE(c->seconds(), 2.5f) << name << " is long for an effect";
    }
    // The loop above has already asserted that SE_CHARGE is there, so the pointer is not null.
    EXPECT_NEAR(clip("SE_CHARGE")->seconds(), 1.5f, 0.2f);
    for (const char* name : kMusic) {
        const Clip* c = clip(name);
        ASSERT_TRUE(c) << name;
        EXPECT_GE(c->seconds(), 30.0f) << name;
        EXPECT_LE(c->seconds(), 75.0f) << name;
    }
}

TEST_F(AudioContent, LoopsRunThroughTheirSeam) {
    for (const char* name : kLoops) {
        const Clip* c = clip(name);
        ASSERT_TRUE(c) << name;
        const std::vector<float>& s = c->samples();
        float largestStep = 0;
        for (size_t i = 1; i < s.size(); ++i)
            largestStep = std::max(largestStep, std::fabs(s[i] - s[i - 1]));
        // The jump from the last sample back to the first may be no larger than the largest one
        // inside the sound. If neighbours differ by up to 0.05, an end at 0.30 may meet a start at
        // 0.34 but not one at 0.40.
        EXPECT_LE(std::fabs(s.front() - s.back()), largestStep) << name;
    }
}

}  // namespace
}  // namespace eng::audio
