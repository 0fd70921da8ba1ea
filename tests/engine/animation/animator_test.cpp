// Animation state machines: transitions by bool, float and trigger, Any-state transitions, the
// least time in a state, frames at their rate, and the errors a bad controller file gives.
#include "engine/animation/animator.h"

#include <gtest/gtest.h>

#include "engine/animation/animation_controller.h"
#include "engine/base/log.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/world.h"
#include "support/test_support.h"

namespace {

using testing_support::runFrames;

// The least catalog the content needs: these tests build their objects by hand and load no scene
// or template from it.
const char* kCatalog = "scenes: {}\ntemplates: {}\n";

// A player-like machine: charging, flying, a goal reachable from anywhere, a kick trigger.
const char* kPlayer = R"(parameters:
  OnAir: bool
  Charge: bool
  Mode: float
  Goal: bool
  Kick: trigger
default: Rest
states:
  Rest:   {frames: [art/rest.svg], loop: true}
  Charge: {frames: [art/charge1.svg, art/charge2.svg], fps: 8}
  Flight: {frames: [art/flight.svg]}
  Fly:    {frames: [art/fly.svg]}
  Goal:   {frames: [art/goal.svg]}
  Kicked: {frames: [art/kicked.svg], flipX: true, tint: "#ff0000"}
transitions:
  - {from: Rest, to: Charge, when: [Charge == true]}
  - {from: Any, to: Goal, when: [Goal == true]}
  - {from: Charge, to: Flight, when: [Charge == false, OnAir == true]}
  - {from: Flight, to: Fly, when: [Mode > 0.5]}
  - {from: Fly, to: Rest, when: [Mode < 0.5], after: 0.2}
  - {from: Any, to: Kicked, when: [Kick]}
  - {from: Kicked, to: Rest, after: 0.1}
)";

// An object with a SpriteRenderer and an Animator running `controllerText`.
struct AnimatedObject {
    // Declared before the world, so it is destroyed after it: members go in reverse order, and the
    // folder with the controller file outlives the world that reads from it.
    testing_support::TempDir dir;
    eng::World world;
    // The three pointers refer to things living in `world` and are valid only as long as it is.
    eng::GameObject* object = nullptr;
    eng::SpriteRenderer* sprite = nullptr;
    eng::Animator* animator = nullptr;

    // The controller is not read here but on first use, either the first frame or an earlier
    // parameter call. A test can therefore still change the path, the sprite or the target after
    // construction.
    explicit AnimatedObject(const std::string& controllerText) {
        world.setContent(testing_support::makeContent(
            dir, {{"catalog.yaml", kCatalog}, {"anim/test.yaml", controllerText}}));
        object = &world.createObject("Player");
        sprite = &object->addComponent<eng::SpriteRenderer>();
        animator = &object->addComponent<eng::Animator>();
        animator->controller.path = "anim/test.yaml";
    }
    const std::string& state() const { return animator->currentState(); }
};

// The machine takes at most one transition a frame, so each step sets its parameters and then runs
// a single frame before looking at the state.
TEST(AnimAnimator, BoolAndFloatConditionsMoveThroughTheStates) {
    AnimatedObject p(kPlayer);
    p.world.frame();
    EXPECT_EQ(p.state(), "Rest");
    EXPECT_EQ(p.sprite->sprite.path, "art/rest.svg");

    p.animator->setBool("Charge", true);
    p.world.frame();
    EXPECT_EQ(p.state(), "Charge");
    EXPECT_EQ(p.sprite->sprite.path, "art/charge1.svg");

    p.animator->setBool("Charge", false);
    // Charge to Flight also asks for OnAir, which is still false, so three frames change nothing.
    runFrames(p.world, 3);
    EXPECT_EQ(p.state(), "Charge") << "every condition of a transition must hold";
    p.animator->setBool("OnAir", true);
    p.world.frame();
    EXPECT_EQ(p.state(), "Flight");

    // Mode equal to the 0.5 in the condition must not pass; 0.7 does.
    p.animator->setFloat("Mode", 0.5f);
    p.world.frame();
    EXPECT_EQ(p.state(), "Flight") << "> is strict";
    p.animator->setFloat("Mode", 0.7f);
    p.world.frame();
    EXPECT_EQ(p.state(), "Fly");
    EXPECT_TRUE(p.animator->getBool("OnAir"));
    EXPECT_FLOAT_EQ(p.animator->getFloat("Mode"), 0.7f);
}

// Three frames lead to Fly: the first enters Rest and already moves on to Charge, the second goes
// to Flight, the third to Fly. The parameters set before the first frame count, because the
// controller is loaded on demand.
TEST(AnimAnimator, AfterHoldsATransitionUntilTheStateHasRunLongEnough) {
    AnimatedObject p(kPlayer);
    p.animator->setBool("Charge", true);
    p.world.frame();
    p.animator->setBool("Charge", false);
    p.animator->setBool("OnAir", true);
    p.world.frame();
    p.animator->setFloat("Mode", 0.9f);
    p.world.frame();
    ASSERT_EQ(p.state(), "Fly");

    p.animator->setFloat("Mode", 0.1f);
    // The frame that enters a state counts towards its time, so Fly already stands at 1/60 s. Ten
    // more frames make 11/60, about 0.183 s, short of the 0.2 s that `after` asks for, although
    // Mode < 0.5 has held throughout.
    runFrames(p.world, 10);
    EXPECT_EQ(p.state(), "Fly") << "only 11/60 s in the state";
    // The first of these frames brings the state to 12/60 = 0.2 s; the second leaves room for the
    // transition to be taken.
    runFrames(p.world, 2);
    EXPECT_EQ(p.state(), "Rest") << "0.2 s reached after twelve frames";
}

TEST(AnimAnimator, TriggerFiresOnceAndIsConsumed) {
    AnimatedObject p(kPlayer);
    p.world.frame();
    p.animator->setTrigger("Kick");
    p.world.frame();
    EXPECT_EQ(p.state(), "Kicked");
    // Kicked has no condition, only `after: 0.1`, which is six frames, so eight are enough to be
    // back in Rest.
    runFrames(p.world, 8);
    EXPECT_EQ(p.state(), "Rest");
    // A trigger still set would send Rest back to Kicked through the Any transition within these
    // frames.
    runFrames(p.world, 10);
    EXPECT_EQ(p.state(), "Rest") << "the trigger was used up by the first transition";
}

// Charge and Goal are set together, so two transitions are open from Rest. Its own one wins the
// first frame. In Charge the way to Flight stays shut, since Charge is still true, and the Any
// transition gets its turn on the second frame.
TEST(AnimAnimator, OwnStateTransitionsComeFirstAndAnyNeverReentersItsState) {
    AnimatedObject p(kPlayer);
    p.world.frame();
    p.animator->setBool("Charge", true);
    p.animator->setBool("Goal", true);
    p.world.frame();
    EXPECT_EQ(p.state(), "Charge") << "Rest's own transition before the Any one";
    p.world.frame();
    EXPECT_EQ(p.state(), "Goal");
    runFrames(p.world, 30);
    EXPECT_EQ(p.state(), "Goal");
    // Goal stays true all along, so re-entry would set the time back. Instead it holds the
    // entering frame plus the thirty after it, 31/60 s.
    EXPECT_NEAR(p.animator->stateTime(), 31 / 60.0, 1e-4) << "Goal was not entered again";
}

// The controller names no default, so the machine starts in the first state listed, Spin.
TEST(AnimAnimator, FramesAdvanceAtTheirRateLoopingOrHoldingTheLast) {
    AnimatedObject p(R"(parameters: {Once: bool}
states:
  Spin: {frames: [a.svg, b.svg, c.svg], fps: 10, loop: true}
  Play: {frames: [a.svg, b.svg, c.svg], fps: 10}
transitions:
  - {from: Spin, to: Play, when: [Once == true]}
)");
    // At 10 frames a second each picture lasts six frames of the game.
    const std::pair<int, const char*> spin[] = {{1, "a.svg"},  {5, "a.svg"},  {6, "b.svg"},
                                                {12, "c.svg"}, {17, "c.svg"}, {18, "a.svg"},
                                                {24, "b.svg"}};
    // The frame numbers in the table are totals since the start, so each step runs only the
    // difference to what has already run. The picture is the total divided by 6, modulo 3: 17
    // gives 2 (c.svg), 18 wraps to 0 (a.svg), 24 gives 1 (b.svg).
    int ran = 0;
    for (const auto& [frames, picture] : spin) {
        runFrames(p.world, frames - ran);
        ran = frames;
        EXPECT_EQ(p.sprite->sprite.path, picture) << "looping, after " << frames << " frames";
    }

    p.animator->setBool("Once", true);
    p.world.frame();  // enters Play and shows it for one frame
    const std::pair<int, const char*> once[] = {
        {5, "a.svg"}, {6, "b.svg"}, {12, "c.svg"}, {60, "c.svg"}};
    // The frame that entered Play counts as its first, so the first step runs four more to reach
    // 5. Without `loop` the picture index stops at the last one: frame 60 would be index 10 but
    // still shows c.svg.
    ran = 1;
    for (const auto& [frames, picture] : once) {
        runFrames(p.world, frames - ran);
        ran = frames;
        EXPECT_EQ(p.sprite->sprite.path, picture) << "once, after " << frames << " frames";
    }

    const float before = p.animator->stateTime();
    // With a time scale of 0 the frames still run but no game time passes, and stateTime follows
    // game time.
    p.world.time().timeScale = 0;
    runFrames(p.world, 30);
    EXPECT_FLOAT_EQ(p.animator->stateTime(), before) << "a paused game holds the animation";
}

TEST(AnimAnimator, AStatesFlipAndTintLastOnlyWhileItRuns) {
    AnimatedObject p(kPlayer);
    // Green is set before the first frame as the sprite's own tint. The state's red replaces it
    // instead of being multiplied with it, which would give black.
    p.sprite->color = {0, 1, 0, 1};
    p.world.frame();
    p.animator->setTrigger("Kick");
    p.world.frame();
    ASSERT_EQ(p.state(), "Kicked");
    EXPECT_TRUE(p.sprite->flipX);
    EXPECT_EQ(p.sprite->color, eng::Rgba(1, 0, 0, 1));
    runFrames(p.world, 8);
    ASSERT_EQ(p.state(), "Rest");
    EXPECT_FALSE(p.sprite->flipX);
    EXPECT_EQ(p.sprite->color, eng::Rgba(0, 1, 0, 1)) << "the sprite's own tint comes back";
}

// With `target` set, the pictures go to that object's renderer, and the one beside the Animator is
// left alone. The marker path on the Animator's own sprite would show a stray write.
TEST(AnimAnimator, TargetLinkDrivesAnotherObjectsSprite) {
    AnimatedObject p(kPlayer);
    auto& body = p.world.createObject("Body", p.object);
    auto& bodySprite = body.addComponent<eng::SpriteRenderer>();
    p.animator->target = body.ref();
    p.sprite->sprite.path = "untouched.svg";
    p.world.frame();
    EXPECT_EQ(bodySprite.sprite.path, "art/rest.svg");
    EXPECT_EQ(p.sprite->sprite.path, "untouched.svg");
}

TEST(AnimAnimator, AnimatorsOfOneFileShareOneParsedController) {
    AnimatedObject p(kPlayer);
    auto& other = p.world.createObject("Other").addComponent<eng::Animator>();
    other.controller.path = "anim/test.yaml";
    p.world.frame();
    // Checked first because two controllers that both failed to load would compare equal as null.
    ASSERT_NE(p.animator->definition(), nullptr);
    EXPECT_EQ(p.animator->definition(), other.definition());
    EXPECT_EQ(other.currentState(), "Rest") << "each Animator keeps its own state";
}

// Nine calls on 'Jump', by three different methods, yield one line, since the complaint is kept
// per name and not per call or method. A known parameter of the wrong type, here the bool OnAir
// set as a float, is likewise reported once and changes nothing.
TEST(AnimAnimator, UnknownParameterAtRunTimeLogsOncePerName) {
    AnimatedObject p(kPlayer);
    eng::log::Capture cap;
    for (int i = 0; i < 3; ++i) {
        p.animator->setBool("Jump", true);
        p.animator->setTrigger("Jump");
        EXPECT_FALSE(p.animator->getBool("Jump"));
        p.animator->setFloat("OnAir", 1);
    }
    p.world.frame();
    EXPECT_EQ(cap.count("unknown parameter 'Jump'"), 1u);
    EXPECT_TRUE(cap.contains("anim/test.yaml: Animator on 'Player': unknown parameter 'Jump'"));
    EXPECT_EQ(cap.count("parameter 'OnAir' is a bool, not a float"), 1u);
    EXPECT_EQ(p.state(), "Rest") << "the machine runs on";
}

// Logic carries no SpriteRenderer, so there is nothing to show the pictures on. The state machine
// works regardless: it reaches Rest and then Goal, and the complaint comes once over six frames.
TEST(AnimAnimator, LoadedFromASceneAndSaysOnceWhenNoSpriteShowsIt) {
    testing_support::TempDir dir;
    eng::World world;
    world.setContent(testing_support::makeContent(
        dir, {{"catalog.yaml", "scenes: {Stage: scenes/stage.yaml}\n"},
              {"anim/player.yaml", kPlayer},
              {"scenes/stage.yaml",
               "objects:\n  - name: Logic\n    components:\n"
               "      - Animator: {controller: anim/player.yaml}\n"}}));
    // Capturing starts before the scene is loaded, so a line logged during loading would be
    // counted too.
    eng::log::Capture cap;
    ASSERT_TRUE(world.loadSceneNow("Stage"));
    runFrames(world, 5);
    auto animator = world.find("Logic")->getComponent<eng::Animator>();
    EXPECT_EQ(animator->currentState(), "Rest");
    animator->setBool("Goal", true);
    world.frame();
    EXPECT_EQ(animator->currentState(), "Goal");
    EXPECT_EQ(cap.count("no SpriteRenderer on 'Logic'"), 1u);
}

// A controller file with one mistake, the line of the file, counted from 1, where it must be
// reported, and a part of the message expected there.
struct BadController {
    const char* what;
    const char* text;
    int line;
    const char* message;
};

const BadController kBadControllers[] = {
    {"unknown target state",
     "parameters: {Go: bool}\nstates:\n  Rest: {frames: [a.svg]}\ntransitions:\n"
     "  - {from: Rest, to: Flight, when: [Go == true]}\n",
     5, "unknown state 'Flight'"},
    {"unknown source state",
     "states:\n  Rest: {frames: [a.svg]}\ntransitions:\n  - {from: Nap, to: Rest}\n", 4,
     "unknown state 'Nap'"},
    {"unknown default", "default: Sleep\nstates:\n  Rest: {frames: [a.svg]}\n", 1,
     "default: unknown state 'Sleep'"},
    {"unknown parameter",
     "parameters: {Go: bool}\nstates:\n  Rest: {frames: [a.svg]}\ntransitions:\n"
     "  - {from: Any, to: Rest, when: [Jump == true]}\n",
     5, "unknown parameter 'Jump'"},
    {"single equals sign",
     "parameters: {Go: bool}\nstates:\n  Rest: {frames: [a.svg]}\ntransitions:\n"
     "  - {from: Any, to: Rest, when: [Go = true]}\n",
     5, "bad condition 'Go = true'"},
    {"comparing a bool with a number",
     "parameters: {Go: bool}\nstates:\n  Rest: {frames: [a.svg]}\ntransitions:\n"
     "  - {from: Any, to: Rest, when: [Go > 0.5]}\n",
     5, "compares a float parameter with a number"},
    {"a float against a word",
     "parameters: {Mode: float}\nstates:\n  Rest: {frames: [a.svg]}\ntransitions:\n"
     "  - {from: Any, to: Rest, when: [Mode < high]}\n",
     5, "compares a float parameter with a number"},
    {"a bool without a test",
     "parameters: {Go: bool}\nstates:\n  Rest: {frames: [a.svg]}\ntransitions:\n"
     "  - {from: Any, to: Rest, when: [Go]}\n",
     5, "'Go' is not a trigger; write 'Go == true'"},
    {"unknown parameter type", "parameters:\n  Go: int\nstates:\n  Rest: {frames: [a.svg]}\n", 2,
     "unknown parameter type 'int'"},
    {"fps of zero", "states:\n  Rest: {frames: [a.svg], fps: 0}\n", 2,
     "state 'Rest': fps must be a number above 0"},
    {"no frames", "states:\n  Rest: {frames: []}\n", 2, "frames must list at least one picture"},
    {"unknown state key", "states:\n  Rest: {frames: [a.svg], speed: 2}\n", 2,
     "unknown key 'speed'"},
    {"no states", "parameters: {Go: bool}\n", 1, "expected 'states:'"},
    {"not YAML", "states:\n  Rest: {frames: [a.svg]\n", 3, ""},
};

// Every row gets its own world and folder, so a failed load cannot carry over to the next. The
// file position and the message must appear in the same error line, and the sprite must keep the
// picture it had.
TEST(AnimAnimator, BadControllerFilesReportFileAndLineAndTheAnimatorDoesNothing) {
    for (const auto& bad : kBadControllers) {
        SCOPED_TRACE(bad.what);
        eng::log::Capture cap;
        AnimatedObject p(bad.text);
        p.sprite->sprite.path = "own.svg";
        runFrames(p.world, 3);
        const std::string at = "anim/test.yaml:" + std::to_string(bad.line) + ": ";
        bool found = false;
        for (const auto& line : cap.texts(eng::log::Level::Error))
            found = found || (line.find(at) != std::string::npos &&
                              line.find(bad.message) != std::string::npos);
        EXPECT_TRUE(found) << "expected a line with '" << at << "' and '" << bad.message << "'";
        EXPECT_EQ(p.state(), "");
        EXPECT_EQ(p.sprite->sprite.path, "own.svg");
        cap.clear();
        // Neither a parameter call nor further frames may repeat the report or add one about the
        // parameter.
        p.animator->setBool("Go", true);
        runFrames(p.world, 2);
        EXPECT_TRUE(cap.lines().empty()) << "a broken controller is reported once";
    }
}

TEST(AnimAnimator, MissingControllerFileOrFieldIsOneLine) {
    AnimatedObject p(kPlayer);
    // Replaced before the first frame, so the valid file written by AnimatedObject is never read.
    // The second Animator has no path at all and gets a message naming its object, as there is no
    // file to name.
    p.animator->controller.path = "anim/none.yaml";
    auto& bare = p.world.createObject("Bare").addComponent<eng::Animator>();
    eng::log::Capture cap;
    runFrames(p.world, 3);
    EXPECT_EQ(cap.count("anim/none.yaml: cannot read the file"), 1u);
    EXPECT_EQ(cap.count("Animator on 'Bare': no controller file set"), 1u);
    EXPECT_EQ(bare.currentState(), "");
}

}  // namespace
