// A tune made a part at a time, by the game thread over frames or by the worker, is the clip
// parseMusic makes, sample for sample, however the work is split.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/audio/clip_maker.h"
#include "engine/audio/music.h"

namespace eng::audio {
namespace {

// Long notes ringing past the loop's end, a slide, vibrato, a sweeping filter and noise: every
// piece of a tone's state that has to carry over from one part to the next.
const char* kBusyTune =
    "tempo 150\n"
    "instrument pad\nwave saw\nvolume 0.1\nattack 0.2\nrelease 0.6\nvibrato 5 0.01\n"
    "lowpass 3000 -> 400\n"
    "instrument kick\nwave sine\nslide -24 0.06\ndecay 0.1\nsustain 0\n"
    "instrument hat\nwave noise\ndecay 0.03\nsustain 0\nvolume 0.05\n"
    "instrument lead\nwave square\nduty 0.3\nvolume 0.1\n"
    "pattern a\n"
    "pad  C4 - - - - - - - | E4 - - - - - - -\n"
    "kick C2 . . . C2 . . . | C2 . . . C2 . . .\n"
    "hat  . . C10 . . . C10 . | . . C10 . . . C10 .\n"
    "pattern b\n"
    "lead C5 E5 G5 - . C6 - - | G5 - - - E5 - D5 -\n"
    "pad  G3 - - - - - - - | C4 - - - - - - -\n"
    "song a b a b\n";

std::string contentTune(const char* name) {
    std::ifstream in(std::string(CHARGEBALL_SOURCE_DIR) + "/content/sound/" + name);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<float> direct(const std::string& text) {
    std::string error;
    auto clip = parseMusic(text, "tune.music", error);
    EXPECT_TRUE(clip) << error;
    return clip ? clip->samples() : std::vector<float>{};
}

TEST(AudioTuneSynthesis, AnySplitOfTheWorkMakesTheSameSamples) {
    const std::string text = kBusyTune;
    const std::vector<float> whole = direct(text);
    ASSERT_FALSE(whole.empty());
    for (size_t budget : {size_t{1}, size_t{31}, size_t{1000}, size_t{48001}}) {
        std::string error;
        auto tune = TuneSynthesis::read(text, "tune.music", error);
        ASSERT_TRUE(tune) << error;
        EXPECT_EQ(tune->frames(), whole.size());
        int parts = 0;
        while (!tune->makeSome(budget)) ++parts;
        EXPECT_GT(parts, 0) << budget;
        auto clip = tune->take();
        EXPECT_EQ(clip->samples(), whole) << "parts of " << budget << " frames";
    }
}

// The game's own tune, made in slices over frames as the web build makes it, and by the worker.
TEST(AudioTuneSynthesis, TheMakersGiveTheClipOfTheDirectSynthesis) {
    const std::string text = contentTune("BGM_STORY.music");
    const std::vector<float> whole = direct(text);
    ASSERT_FALSE(whole.empty());
    for (ClipMaker::Mode mode : {ClipMaker::Mode::Frames, ClipMaker::Mode::Worker}) {
        ClipMaker maker(mode, 20000);
        std::string error;
        auto job = maker.make(TuneSynthesis::read(text, "tune.music", error));
        EXPECT_EQ(job->frames(), whole.size());
        if (mode == ClipMaker::Mode::Frames) {
            int frames = 0;
            for (; !job->ready() && frames < 100000; ++frames) {
                EXPECT_EQ(job->clip(), nullptr);
                maker.frame();
            }
            EXPECT_GT(frames, 10) << "the work is spread over frames";
        } else {
            maker.finishAll();
        }
        ASSERT_TRUE(job->ready());
        EXPECT_EQ(job->clip()->samples(), whole);
    }
}

TEST(AudioTuneSynthesis, ACancelledJobIsNeverMade) {
    ClipMaker maker(ClipMaker::Mode::Frames, 1000);
    std::string error;
    auto kept = maker.make(TuneSynthesis::read(kBusyTune, "a.music", error));
    auto dropped = maker.make(TuneSynthesis::read(kBusyTune, "b.music", error));
    dropped->cancel();
    while (!kept->ready()) maker.frame();
    maker.finishAll();
    EXPECT_FALSE(dropped->ready());
}

}  // namespace
}  // namespace eng::audio
