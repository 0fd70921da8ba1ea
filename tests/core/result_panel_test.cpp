// The result panel: the clear time and coin texts, the grade and its colour, and the count-up
// of the three scores with its looping sound and its log line per coin step.
#include "core/result_panel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/base/log.h"
#include "engine/ui/text.h"
#include "support/test_support.h"

namespace {

// Builds a result panel with its six texts and a looping counting sound, feeds it scores and
// compares the texts, colours, sound starts and log lines that come out. countUp() is the path for
// the counting tests: it sets the scores, starts the count and steps one frame at a time, noting
// each change of a score text until the total is reached and the sound is silent. The other tests
// call the panel's setters directly. The texts are parented by looking up "ResultPanel", so that
// object has to be created before them.
struct Panel {
    eng::World world;
    ResultPanel* panel = nullptr;
    eng::AudioSource* countSound = nullptr;

    Panel() {
        auto& sound = world.createObject("SE_COUNT_LOOP");
        countSound = &sound.addComponent<eng::AudioSource>();
        countSound->loop = true;
        auto& obj = world.createObject("ResultPanel");
        panel = &obj.addComponent<ResultPanel>();
        panel->timeNumText = text("TimeNum");
        panel->timeScoreText = text("TimeScore");
        panel->jemNumText = text("JemNum");
        panel->jemScoreText = text("JemScore");
        panel->scoreNumText = text("TotalScore");
        panel->gradeText = text("Grade");
    }
    eng::Ref<eng::Text> text(const std::string& name) {
        auto& t =
            world.createObject(name, world.find("ResultPanel").get()).addComponent<eng::Text>();
        return t.self<eng::Text>();
    }
    std::string shown(const std::string& name) {
        return world.find(name)->getComponent<eng::Text>()->text;
    }

    // The values each text showed, frame by frame, until the count-up is over.
    struct Run {
        std::vector<std::string> time, jem, total;
        // -1 means that the step has not been seen yet.
        int lastTimeStepFrame = -1, firstTotalStepFrame = -1;
    };
    Run countUp(float resultTime, int timeScore, int jem, int jemScore, int total) {
        panel->SetScore(resultTime, timeScore, jem, jemScore, total);
        panel->SetNumText();
        panel->SetScoreTextZero();
        Run r;
        auto note = [&](std::vector<std::string>& seen, const std::string& now) {
            // Only changes are kept, so 0, 0, 2, 2, 4 becomes 0, 2, 4. A step waits 0.03 s, nearly
            // two frames, so looking once a frame misses none.
            if (seen.empty() || seen.back() != now) seen.push_back(now);
        };
        auto noteAll = [&] {
            note(r.time, shown("TimeScore"));
            note(r.jem, shown("JemScore"));
            note(r.total, shown("TotalScore"));
        };
        // Noted before the count starts, so each list begins with "0", just as counting() does.
        noteAll();
        panel->ScoreCountUp();
        // The limit of 600 frames, ten seconds, ends the loop if the count never finishes; the
        // comparison of the lists then fails.
        for (int frame = 0; frame < 600; ++frame) {
            noteAll();
            // The first entry is the starting "0" and not a step, hence the size check.
            if (r.time.size() > 1 && r.lastTimeStepFrame < 0 &&
                r.time.back() == std::to_string(timeScore))
                r.lastTimeStepFrame = frame;
            if (r.total.size() > 1 && r.firstTotalStepFrame < 0) r.firstTotalStepFrame = frame;
            // Silence alone does not end the run, because the sound is started anew for each
            // phase; the total must show its final value too. Frame 0 is left out so that a total
            // of 0 cannot stop the loop at once.
            if (frame > 0 && !countSound->isPlaying() && r.total.back() == std::to_string(total))
                break;
            world.frame();
        }
        return r;
    }
};

std::vector<std::string> counting(std::initializer_list<int> values) {
    std::vector<std::string> out{"0"};
    for (int v : values) out.push_back(std::to_string(v));
    return out;
}

TEST(ResultPanel, TheClockTextHasWholeMinutesAndTwoDigitSeconds) {
    // Seconds are cut, not rounded: 59.999 stays "0:59", and 65.4 becomes 65, so 1:05. Minutes
    // have no upper limit or padding, as 6000 shows.
    struct Case {
        float seconds;
        const char* text;
    } cases[] = {{65.4f, "1:05"}, {9.99f, "0:09"},   {600, "10:00"},
                 {0, "0:00"},     {59.999f, "0:59"}, {6000, "100:00"}};
    for (const Case& c : cases) {
        Panel p;
        p.panel->SetScore(c.seconds, 0, 12, 0, 0);
        p.panel->SetNumText();
        EXPECT_EQ(p.shown("TimeNum"), c.text) << c.seconds;
        EXPECT_EQ(p.shown("JemNum"), "×12");
    }
}

TEST(ResultPanel, EachRankHasItsLetterAndColour) {
    const eng::Rgba gold{1, 215 / 255.0f, 0, 1};
    struct Case {
        int evaluate;
        const char* text;
        eng::Rgba color;
    } cases[] = {{4, "SS", gold},
                 {3, "S", gold},
                 {2, "A", {1, 20 / 255.0f, 147 / 255.0f, 1}},
                 {1, "B", {0, 1, 127 / 255.0f, 1}},
                 {0, "C", {207 / 255.0f, 207 / 255.0f, 207 / 255.0f, 1}},
                 {5, "C", {207 / 255.0f, 207 / 255.0f, 207 / 255.0f, 1}},
                 {-1, "C", {207 / 255.0f, 207 / 255.0f, 207 / 255.0f, 1}}};
    Panel p;
    // One panel serves all the rows, so a call that set only the letter or only the colour would
    // leave the previous row's value and fail.
    for (const Case& c : cases) {
        p.panel->SetGradeText(c.evaluate);
        auto& grade = *p.world.find("Grade")->getComponent<eng::Text>();
        EXPECT_EQ(grade.text, c.text) << c.evaluate;
        EXPECT_EQ(grade.color, c.color) << c.evaluate;
    }
}

TEST(ResultPanel, TheScoresCountUpOneAfterTheOtherInAtMostTwentySteps) {
    Panel p;
    eng::log::Capture cap;
    // The step is the score divided by twenty, rounded up: 21 gives 2, 45 gives 3 and 66 gives 4.
    // The last step is cut to the exact score, so the time goes from 20 to 21 and the total from
    // 64 to 66.
    auto r = p.countUp(65.4f, 21, 45, 45, 66);
    EXPECT_EQ(r.time, counting({2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 21}));
    EXPECT_EQ(r.jem, counting({3, 6, 9, 12, 15, 18, 21, 24, 27, 30, 33, 36, 39, 42, 45}));
    EXPECT_EQ(r.total,
              counting({4, 8, 12, 16, 20, 24, 28, 32, 36, 40, 44, 48, 52, 56, 60, 64, 66}));
    EXPECT_EQ(cap.count("ジェムスコア！"), 15u) << "one line per coin step";
    EXPECT_EQ(p.countSound->playCount(), 3) << "started for each phase";
    EXPECT_FALSE(p.countSound->isPlaying());
}

TEST(ResultPanel, NoCoinsTakeNoStepButBothPausesRemain) {
    Panel p;
    eng::log::Capture cap;
    auto r = p.countUp(30, 1, 0, 0, 1);
    EXPECT_EQ(r.time, counting({1}));
    EXPECT_EQ(r.jem, counting({}));
    EXPECT_EQ(r.total, counting({1})) << "a total of 1 is one step";
    EXPECT_EQ(cap.count("ジェムスコア！"), 0u);
    EXPECT_EQ(p.countSound->playCount(), 3);
    // The last time step's 0.03 s wait, then 0.3 s, no coin step, and 0.3 s more.
    EXPECT_NEAR(r.firstTotalStepFrame - r.lastTimeStepFrame, 38, 2);
}

TEST(ResultPanel, HidingThePanelMidCountSilencesTheCountingSound) {
    Panel p;
    p.panel->SetScore(10, 400, 0, 0, 400);
    p.panel->ScoreCountUp();
    // Five frames are about 0.08 s, well inside the first phase, so the sound is still looping
    // when the panel is hidden.
    testing_support::runFrames(p.world, 5);
    ASSERT_TRUE(p.countSound->isPlaying());
    // The sound sits on an object of its own outside the panel, so hiding the panel silences it
    // only if the panel stops it.
    p.world.find("ResultPanel")->setActive(false);
    EXPECT_FALSE(p.countSound->isPlaying());
}

}  // namespace
