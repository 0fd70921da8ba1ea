// Sequences: waits in scaled, unscaled and frame time, nesting, stopping, and safety when the
// owner goes away in the middle.
#include <gtest/gtest.h>

#include "engine/scene/world.h"
#include "support/test_support.h"

namespace {

using testing_support::runFrames;

// Each step is recorded with the frame it ran in, so a test can check both the order of the steps
// and when a wait let the sequence go on. Calling one of these methods only makes the sequence:
// its body, mark(0) included, runs once startSequence accepts it.
class Stepper : public eng::Component {
  public:
    std::vector<std::pair<int, uint64_t>> marks;  // step number, frame
    void mark(int step) { marks.emplace_back(step, eng::time().frameCount); }
    eng::Sequence scaled(float t) {
        mark(0);
        co_await eng::wait(t);
        mark(1);
    }
    eng::Sequence realtime(float t) {
        mark(0);
        co_await eng::waitRealtime(t);
        mark(1);
    }
    eng::Sequence frames() {
        mark(0);
        co_await eng::nextFrame();
        mark(1);
        co_await eng::nextFrame();
        mark(2);
    }
    eng::Sequence inner() {
        mark(10);
        co_await eng::wait(0.1f);
        mark(11);
    }
    // The outer sequence goes on after each inner one has finished, so the inner steps 10 and 11
    // fall between its own.
    eng::Sequence outer() {
        mark(0);
        co_await inner();
        mark(1);
        co_await inner();
        mark(2);
    }
    eng::Sequence zeroWait() {
        mark(0);
        co_await eng::wait(0);
        mark(1);
    }
};

struct WaitCase {
    float seconds;
    float timeScale;
    // One frame passes timeScale / 60 scaled seconds, so 0.5 s takes 30 frames at scale 1 (resumes
    // in frame 31) and 60 at scale 0.5 (frame 61). A wait of zero still gives up the current frame
    // and resumes in frame 2.
    uint64_t resumeFrame;  // started in frame 1
};

class SequenceWaits : public testing::TestWithParam<WaitCase> {};

TEST_P(SequenceWaits, ScaledWaitResumesInTheFirstFrameItHasPassed) {
    const WaitCase& c = GetParam();
    eng::World world;
    auto& s = world.createObject("S").addComponent<Stepper>();
    world.time().timeScale = c.timeScale;
    // Run before the start so that the sequence begins at frame count 1, the base of every
    // resumeFrame.
    world.frame();  // frame 1
    s.startSequence(s.scaled(c.seconds));
    EXPECT_EQ(s.marks.size(), 1u) << "the first steps run at once";
    // Well past the latest expected resume, frame 61. Running on also shows that the sequence
    // resumes once and not again.
    runFrames(world, 200);
    ASSERT_EQ(s.marks.size(), 2u);
    EXPECT_EQ(s.marks[1].second, c.resumeFrame);
}

INSTANTIATE_TEST_SUITE_P(Engine, SequenceWaits,
                         testing::Values(WaitCase{0.5f, 1, 31}, WaitCase{1.0f, 1, 61},
                                         WaitCase{0.3f, 1, 19}, WaitCase{0.5f, 0.5f, 61},
                                         WaitCase{0.0f, 1, 2}));

TEST(EngineSequence, RealtimeWaitRunsWhileTimeIsStopped) {
    eng::World world;
    auto& s = world.createObject("S").addComponent<Stepper>();
    world.time().timeScale = 0;
    world.frame();
    s.startSequence(s.realtime(0.5f));
    // 30 frames of 1/60 s make up the 0.5 s of real time, so the resume falls in frame 1 + 30 = 31
    // although scaled time stands still.
    runFrames(world, 30);
    ASSERT_EQ(s.marks.size(), 2u);
    EXPECT_EQ(s.marks[1].second, 31u);
    s.marks.clear();
    s.startSequence(s.scaled(0.1f));
    runFrames(world, 100);
    EXPECT_EQ(s.marks.size(), 1u) << "scaled time does not pass at time scale 0";
}

TEST(EngineSequence, FrameWaitsAndNestedSequences) {
    eng::World world;
    auto& s = world.createObject("S").addComponent<Stepper>();
    world.frame();
    s.startSequence(s.frames());
    runFrames(world, 3);
    EXPECT_EQ(s.marks, (std::vector<std::pair<int, uint64_t>>{{0, 1}, {1, 2}, {2, 3}}));
    s.marks.clear();
    s.startSequence(s.outer());
    // Each inner wait of 0.1 s takes about six frames, so 30 frames leave room for both.
    runFrames(world, 30);
    std::vector<int> steps;
    for (auto& m : s.marks) steps.push_back(m.first);
    EXPECT_EQ(steps, (std::vector<int>{0, 10, 11, 1, 10, 11, 2}));
}

TEST(EngineSequence, StoppingAndDestroyingMidWaitNeverResumes) {
    eng::World world;
    auto& obj = world.createObject("S");
    auto& s = obj.addComponent<Stepper>();
    // Started before any frame has run: the first step is marked at once and the sequence is then
    // held in its wait, which is the state that stopping has to deal with.
    auto h = s.startSequence(s.scaled(0.2f));
    EXPECT_TRUE(h.running());
    s.stopSequence(h);
    runFrames(world, 30);
    EXPECT_EQ(s.marks.size(), 1u);
    // The handle may still be asked after its sequence was stopped.
    EXPECT_FALSE(h.running());

    s.marks.clear();
    // Suspended two levels deep, in the wait of inner() called from outer(), so destroying the
    // owner has to drop both.
    s.startSequence(s.outer());
    world.destroy(obj);
    runFrames(world, 30);  // the sanitizer build would catch a resume into freed memory
    // The world is asked here, not s or obj: both references point at things that are gone once
    // the frames have run.
    EXPECT_TRUE(world.allObjects().empty());
}

TEST(EngineSequence, ASequenceOnAHiddenObjectDoesNotStart) {
    eng::World world;
    auto& obj = world.createObject("S");
    auto& s = obj.addComponent<Stepper>();
    // Hidden before the start, so the request is refused: the handle comes back not running and
    // not even the first step is marked.
    obj.setActive(false);
    auto h = s.startSequence(s.frames());
    EXPECT_FALSE(h.running());
    EXPECT_TRUE(s.marks.empty());
}

}  // namespace
