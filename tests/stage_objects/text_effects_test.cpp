// Text effects: FlashText switches its group's opacity between shown and hidden every
// flashInterval, TextColorChange steps a text through its colours every changeSpeed; both count
// scaled time, so a paused game holds them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/text.h"
#include "stage_objects/flash_text.h"
#include "stage_objects/text_color_change.h"
#include "stage_scene.h"

namespace {

// The opacity of 0.8 is neither shown nor hidden, so a switch to 1 or 0 can be told from a
// component that has not acted yet.
std::string flashScene(const std::string& fields) {
    return "objects:\n  - name: Prompt\n    components:\n      - CanvasGroup: {alpha: 0.8}\n"
           "      - FlashText: {" +
           fields + "}\n";
}

// The opacity after each frame.
std::vector<float> run(StageScene& s, eng::CanvasGroup& cg, int frames) {
    std::vector<float> out;
    for (int i = 0; i < frames; ++i) {
        s.frames(1);
        out.push_back(cg.alpha);
    }
    return out;
}

// Builds the expected opacities: `before` holds until frame `every`, then each multiple of it
// flips the value. With 0.8, 18 and 40 frames, that gives 0.8 up to frame 17, 0 from frame 18 and
// 1 from frame 36.
std::vector<float> switches(float before, int every, int frames) {
    std::vector<float> out;
    float a = before;
    // Starting as shown makes the first switch hide the group, although its opacity was 0.8 and
    // not 1.
    bool shown = true;  // what the component last applied
    for (int n = 1; n <= frames; ++n) {
        if (n % every == 0) {
            shown = !shown;
            a = shown ? 1.0f : 0.0f;
        }
        out.push_back(a);
    }
    return out;
}

struct Flash {
    std::string fields;
    int everyFrames;
};
class StageObjectsFlashText : public ::testing::TestWithParam<Flash> {};

TEST_P(StageObjectsFlashText, SwitchesTheGroupsOpacityOnItsInterval) {
    StageScene s(flashScene(GetParam().fields));
    auto& cg = s.get<eng::CanvasGroup>("Prompt");
    EXPECT_EQ(run(s, cg, 40), switches(0.8f, GetParam().everyFrames, 40))
        << "the scene's opacity stays until the first switch";
}

// At 1/60 s a frame, the default of 0.3 s takes 18 frames and 0.1 s takes 6; zero and negative
// intervals switch on every frame.
INSTANTIATE_TEST_SUITE_P(Cases, StageObjectsFlashText,
                         ::testing::Values(Flash{"", 18}, Flash{"flashInterval: 0.1", 6},
                                           Flash{"flashInterval: 0", 1},
                                           Flash{"flashInterval: -2", 1}));

TEST(StageObjectsFlashTextRuntime, AShorterIntervalAppliesFromTheNextSwitchAndAPauseHoldsIt) {
    StageScene s(flashScene(""));
    auto& cg = s.get<eng::CanvasGroup>("Prompt");
    auto& flash = s.get<FlashText>("Prompt");
    // Ends exactly on the first switch, so the shorter interval is counted from zero: three frames
    // make 0.05 s, short of 0.06 s, and the fourth passes it.
    s.frames(18);
    ASSERT_EQ(cg.alpha, 0);
    flash.flashInterval /= 5;  // the title was tapped: 0.06 s
    s.frames(3);
    EXPECT_EQ(cg.alpha, 0);
    s.frames(1);
    EXPECT_EQ(cg.alpha, 1);
    s.world.time().timeScale = 0;
    s.frames(60);
    EXPECT_EQ(cg.alpha, 1);
    // The last switch cleared the count, and frames with a time scale of 0 add nothing to it.
    EXPECT_EQ(flash.time, 0);
}

std::string colourScene(const std::string& fields) {
    return "objects:\n  - name: Label\n    components:\n      - Text: {color: \"#808080\"}\n"
           "      - TextColorChange: {" +
           fields + "}\n";
}

const eng::Rgba kRed{1, 0, 0, 1}, kGreen{0, 1, 0, 1}, kBlue{0, 0, 1, 1};

struct Colours {
    std::string fields;
    std::vector<eng::Rgba> afterEachFrame;
};
class StageObjectsTextColorChange : public ::testing::TestWithParam<Colours> {};

TEST_P(StageObjectsTextColorChange, StepsThroughTheColoursAndWrapsAround) {
    StageScene s(colourScene(GetParam().fields));
    auto& text = s.get<eng::Text>("Label");
    std::vector<eng::Rgba> seen;
    for (size_t i = 0; i < GetParam().afterEachFrame.size(); ++i) {
        s.frames(1);
        seen.push_back(text.color);
    }
    EXPECT_EQ(seen, GetParam().afterEachFrame);
}

const char* kThree = "colors: [[1, 0, 0, 1], [0, 1, 0, 1], [0, 0, 1, 1]]";

// A step every 0.05 s is three frames: red shows before the first step, which falls on frame 3,
// then green and blue hold three frames each until frame 9 wraps to red. A single colour wraps
// onto itself.
INSTANTIATE_TEST_SUITE_P(
    Cases, StageObjectsTextColorChange,
    ::testing::Values(
        // The default changeSpeed of 0 changes every frame, starting from the first colour.
        Colours{kThree, {kGreen, kBlue, kRed, kGreen}},
        Colours{std::string(kThree) + ", changeSpeed: 0.05",
                {kRed, kRed, kGreen, kGreen, kGreen, kBlue, kBlue, kBlue, kRed}},
        Colours{"colors: [[0, 0, 1, 1]]", {kBlue, kBlue, kBlue}}));

TEST(StageObjectsTextColorChangeRuntime, APauseHoldsTheColour) {
    StageScene s(colourScene(kThree));
    auto& text = s.get<eng::Text>("Label");
    s.frames(1);
    s.world.time().timeScale = 0;
    s.frames(30);
    EXPECT_EQ(text.color, kGreen);
}

TEST(StageObjectsTextColorChangeRuntime, NoColoursIsReportedAndTheTextKeepsItsOwn) {
    // Created before the scene so that a report made while loading or on the first frame is
    // caught; the five frames then show that it is not repeated.
    eng::log::Capture log;
    StageScene s(colourScene(""));
    s.frames(5);
    EXPECT_EQ(log.count("has no colours to cycle through"), 1u);
    EXPECT_TRUE(log.contains("TextColorChange on 'Label'"));
    // The scene's #808080 is 128 of 255 per channel, which gives 0.5019608.
    EXPECT_EQ(s.get<eng::Text>("Label").color, eng::Rgba(0.5019608f, 0.5019608f, 0.5019608f, 1));
}

}  // namespace
