// The order of one frame, as every game component relies on it.
#include <gtest/gtest.h>

#include <string>

#include "engine/scene/world.h"
#include "support/test_support.h"

namespace {

std::vector<std::string> g_events;

class Recorder : public eng::Component {
  public:
    std::string label = "r";
    void onLoad() override { g_events.push_back(label + ".onLoad"); }
    void onEnable() override { g_events.push_back(label + ".onEnable"); }
    void start() override { g_events.push_back(label + ".start"); }
    void fixedUpdate() override { g_events.push_back(label + ".fixedUpdate"); }
    void update() override {
        g_events.push_back(label + ".update");
        if (!started) {
            started = true;
            invoke("Invoked", 0);
            startSequence(seq());
            eng::world().tweens().delayedCall(*this, 0,
                                              [this] { g_events.push_back(label + ".tweenCall"); });
            eng::world().destroy(*gameObject());
        }
    }
    void lateUpdate() override { g_events.push_back(label + ".lateUpdate"); }
    void onDisable() override { g_events.push_back(label + ".onDisable"); }
    void onDestroy() override { g_events.push_back(label + ".onDestroy"); }
    void Invoked() { g_events.push_back(label + ".invoked"); }
    eng::Sequence seq() {
        g_events.push_back(label + ".seqStart");
        co_await eng::nextFrame();
        g_events.push_back(label + ".seqResumed");
    }
    bool started = false;
};

ENG_REGISTER(Recorder, t) {
    t.op("Invoked", &Recorder::Invoked);
}

class Probe : public eng::WorldSystem {
  public:
    void pollInput(eng::World&) override { g_events.push_back("input"); }
    void physicsStep(eng::World&, float) override { g_events.push_back("physicsStep"); }
    void endOfFrame(eng::World&) override { g_events.push_back("endOfFrame"); }
    void draw(eng::World&) override { g_events.push_back("draw"); }
};

TEST(EngineFrame, CallbacksRunInTheDocumentedOrder) {
    g_events.clear();
    eng::World world;
    world.addSystem(std::make_shared<Probe>());
    world.createScene("Test");
    auto& obj = world.createObject("A");
    obj.addComponent<Recorder>();
    EXPECT_EQ(g_events, (std::vector<std::string>{"r.onLoad", "r.onEnable"}));
    g_events.clear();

    // Frame 1: 1/60 s holds no full physics step, so no per-step callbacks yet. The object
    // asked for its own destruction in its update: no more callbacks, then gone at the end.
    world.frame();
    std::vector<std::string> frame1{"input",       "r.start",     "r.update",   "r.seqStart",
                                    "r.onDisable", "r.onDestroy", "endOfFrame", "draw"};
    EXPECT_EQ(g_events, frame1);
    // The object went at the end of frame 1: its sequence, delayed call and tween call never run.
    g_events.clear();
    testing_support::runFrames(world, 3);
    EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "r.seqResumed"), 0);
    EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "r.invoked"), 0);
    EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "r.tweenCall"), 0);
}

class Late : public eng::Component {
  public:
    void update() override {
        if (eng::time().frameCount == 1) {
            invoke("Invoked", 0);
            startSequence(seq());
            eng::world().tweens().delayedCall(*this, 0, [] { g_events.push_back("tweenCall"); });
        }
        g_events.push_back("update");
    }
    void fixedUpdate() override { g_events.push_back("fixedUpdate"); }
    void lateUpdate() override { g_events.push_back("lateUpdate"); }
    void Invoked() { g_events.push_back("invoked"); }
    eng::Sequence seq() {
        co_await eng::nextFrame();
        g_events.push_back("seqResumed");
    }
};
ENG_REGISTER(Late, t) {
    t.op("Invoked", &Late::Invoked);
}

TEST(EngineFrame, SequencesThenDelayedCallsThenTweensBetweenUpdateAndLateUpdate) {
    g_events.clear();
    eng::World world;
    world.addSystem(std::make_shared<Probe>());
    world.createObject("B").addComponent<Late>();
    world.frame();
    g_events.clear();
    world.frame();  // 2/60 s: the first physics step runs this frame
    std::vector<std::string> expected{"input",      "fixedUpdate", "physicsStep", "update",
                                      "seqResumed", "invoked",     "tweenCall",   "lateUpdate",
                                      "endOfFrame", "draw"};
    EXPECT_EQ(g_events, expected);
}

TEST(EngineFrame, PhysicsStepsFollowScaledTimeAndCapTheirCatchUp) {
    eng::World world;
    auto probe = std::make_shared<Probe>();
    world.addSystem(probe);
    auto steps = [&](int frames) {
        g_events.clear();
        testing_support::runFrames(world, frames);
        return std::count(g_events.begin(), g_events.end(), "physicsStep");
    };
    EXPECT_EQ(steps(60), 50);  // 50 steps per second at 60 frames per second
    world.time().timeScale = 0;
    EXPECT_EQ(steps(30), 0);
    world.time().timeScale = 0.5f;
    EXPECT_EQ(steps(120), 50);
    world.time().timeScale = 1;
    g_events.clear();
    world.frame(5.0f);  // a stall of five seconds runs at most the cap
    EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "physicsStep"),
              eng::Time::kMaxStepsPerFrame);
}

class StepClock : public eng::Component {
  public:
    float seenInStep = -1, seenInFrame = -1;
    void fixedUpdate() override { seenInStep = eng::time().deltaTime(); }
    void update() override { seenInFrame = eng::time().deltaTime(); }
};

TEST(EngineFrame, FrameTimeInsideAPhysicsStepIsTheStepLength) {
    eng::World world;
    auto& c = world.createObject("C").addComponent<StepClock>();
    world.time().timeScale = 0.5f;
    testing_support::runFrames(world, 6);
    EXPECT_FLOAT_EQ(c.seenInStep, 0.02f);
    EXPECT_FLOAT_EQ(c.seenInFrame, 0.5f / 60.0f);
    EXPECT_FLOAT_EQ(world.time().unscaledDeltaTime, 1.0f / 60.0f);
}

// The frames of 1/60 s that run a physics step follow a pattern of six (five steps); a scene
// loaded in its place starts the pattern afresh, so a stage plays the same whether it was
// opened at once or after minutes in the menus. A scene added beside keeps the running pattern.
TEST(EngineFrame, ALoadedSceneStartsItsPhysicsStepsAfresh) {
    testing_support::TempDir dir;
    auto content = testing_support::makeContent(
        dir, {{"catalog.yaml", "scenes:\n  Plain: scenes/plain.yaml\n"},
              {"scenes/plain.yaml", "objects:\n  - name: Thing\n"}});
    auto pattern = [](eng::World& world) {
        std::string steps;
        for (int i = 0; i < 6; ++i) {
            g_events.clear();
            world.frame(1.0f / 60);
            steps += std::to_string(std::count(g_events.begin(), g_events.end(), "physicsStep"));
        }
        return steps;
    };
    eng::World fresh;
    fresh.setContent(content);
    fresh.addSystem(std::make_shared<Probe>());
    ASSERT_TRUE(fresh.loadSceneNow("Plain"));
    const std::string expected = pattern(fresh);

    for (int framesBefore : {1, 2, 4, 5}) {
        SCOPED_TRACE(framesBefore);
        eng::World world;
        world.setContent(content);
        world.addSystem(std::make_shared<Probe>());
        testing_support::runFrames(world, framesBefore);
        ASSERT_TRUE(world.loadSceneNow("Plain"));
        EXPECT_EQ(pattern(world), expected);
        // Beside it, the pattern runs on.
        testing_support::runFrames(world, framesBefore);
        ASSERT_TRUE(world.loadSceneNow("Plain", /*additive=*/true));
        EXPECT_NE(pattern(world), expected);
    }
}

class SwitchesOn : public eng::Component {
  public:
    eng::GameObject* other = nullptr;
    void start() override { other->setActive(true); }
};
class CountsFrames : public eng::Component {
  public:
    int starts = 0, updates = 0;
    void start() override { ++starts; }
    void update() override { ++updates; }
};

// An object switched on by another's start starts and updates in that same frame, whether or
// not the frame ran a physics step (whose starts come earlier).
TEST(EngineFrame, WhatAStartSwitchesOnStartsAndUpdatesInTheSameFrame) {
    for (float firstFrame : {1.0f / 60, 1.0f / 30}) {
        SCOPED_TRACE(firstFrame);
        eng::World world;
        auto& later = world.createObject("Later");
        later.setActive(false);
        auto& counter = later.addComponent<CountsFrames>();
        world.createObject("First").addComponent<SwitchesOn>().other = &later;
        world.frame(firstFrame);
        EXPECT_EQ(counter.starts, 1);
        EXPECT_EQ(counter.updates, 1);
    }
}

}  // namespace
