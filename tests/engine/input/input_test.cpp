// The pointer's three states per frame, as the launch controller reads them, and the order of
// the window's events within a frame.
#include <gtest/gtest.h>

#include <memory>

#include "engine/input/pointer.h"
#include "engine/input/pointer_feed.h"
#include "engine/scene/world.h"

namespace {

struct Step {
    const char* events;  // d = down, m = move, u = up, c = cancel, in order within the frame
    bool pressed, held, released, cancelled;
};

TEST(EngineInput, PressedHeldAndReleasedFollowTheFrames) {
    const Step steps[] = {
        {"", false, false, false, false},
        {"d", true, true, false, false},
        {"m", false, true, false, false},
        {"", false, true, false, false},
        {"u", false, false, true, false},
        {"", false, false, false, false},
        // A tap inside one frame: the release waits for the next frame.
        {"du", true, true, false, false},
        {"", false, false, true, false},
        {"d", true, true, false, false},
        {"c", false, false, false, true},
        {"u", false, false, false, false},
    };
    eng::Input in;
    int frame = 0;
    for (const Step& s : steps) {
        for (const char* e = s.events; *e; ++e) {
            if (*e == 'd') in.pointerDown({10, 20});
            if (*e == 'm') in.pointerMove({30, 40});
            if (*e == 'u') in.pointerUp();
            if (*e == 'c') in.pointerCancel();
        }
        in.beginFrame();
        EXPECT_EQ(in.pressed(), s.pressed) << "frame " << frame;
        EXPECT_EQ(in.held(), s.held) << "frame " << frame;
        EXPECT_EQ(in.released(), s.released) << "frame " << frame;
        EXPECT_EQ(in.pointer().cancelled, s.cancelled) << "frame " << frame;
        ++frame;
    }
    EXPECT_EQ(in.position(), eng::Vec2(10, 20)) << "the last known place stays";
}

// The Back action: seen in the frame after it came, once; two in one frame are two frames' worth,
// so neither is lost; the pointer goes on as it was.
TEST(EngineInput, TheBackActionComesOnceAFrame) {
    eng::Input in;
    in.beginFrame();
    EXPECT_FALSE(in.back());
    in.backAction();
    in.pointerDown({5, 5});
    in.beginFrame();
    EXPECT_TRUE(in.back());
    EXPECT_TRUE(in.pressed()) << "a press in the same frame stays a press";
    in.beginFrame();
    EXPECT_FALSE(in.back());
    EXPECT_TRUE(in.held());
    in.backAction();
    in.backAction();
    in.beginFrame();
    EXPECT_TRUE(in.back());
    in.beginFrame();
    EXPECT_TRUE(in.back()) << "the second waits for the next frame";
    in.beginFrame();
    EXPECT_FALSE(in.back());
}

}  // namespace

// The window's events keep their order within a frame: a lost press (the window hidden or out of
// focus) ends what was pressed before it, never a press that came after it, as the first press
// in a window just shown does.
TEST(EngineInput, TheWindowLosingThePressEndsOnlyWhatCameBeforeIt) {
    using K = eng::PointerEvent::Kind;
    const struct {
        const char* events;  // d = down, m = move, c = the window lost the press
        bool heldAfter;
    } cases[] = {{"cmd", true}, {"cd", true}, {"dc", false}, {"dmc", false}, {"cdc", false}};
    for (const auto& c : cases) {
        eng::World world;
        auto feed = std::make_shared<eng::PointerFeed>();
        world.addSystem(feed);
        for (const char* e = c.events; *e; ++e) {
            if (*e == 'd') feed->push(K::Down, 10, 20);
            if (*e == 'm') feed->push(K::Move, 30, 40);
            if (*e == 'c') feed->pushCancel();
        }
        for (int i = 0; i < 3; ++i) world.frame();
        EXPECT_EQ(world.input().held(), c.heldAfter) << c.events;
    }
}

// A key's or gamepad's action has the pointer's three states, one change a frame; a gamepad
// that goes away lets go of what it held without a release, even when SDL let go of its
// buttons in the same frame; and the device of the last press is the one whose hints show.
TEST(EngineInputActions, StatesFollowTheFramesAndAGoneGamepadReleasesNothing) {
    using eng::Action;
    using eng::Device;
    const struct {
        const char* events;  // d = press down, u = press up, x = the gamepad went away
        bool pressed, held, released, cancelled;
    } steps[] = {
        {"d", true, true, false, false},   {"", false, true, false, false},
        {"u", false, false, true, false},  {"du", true, true, false, false},
        {"", false, false, true, false},   {"d", true, true, false, false},
        {"ux", false, false, false, true}, {"u", false, false, false, false},
    };
    eng::World world;
    auto feed = std::make_shared<eng::PointerFeed>();
    world.addSystem(feed);
    int frame = 0;
    for (const auto& s : steps) {
        for (const char* e = s.events; *e; ++e) {
            if (*e == 'd') feed->pushAction(Action::Press, Device::Gamepad, true);
            if (*e == 'u') feed->pushAction(Action::Press, Device::Gamepad, false);
            if (*e == 'x') feed->pushActionsCancel();
        }
        world.frame();
        const eng::ActionState& a = world.input().action(Action::Press);
        EXPECT_EQ(a.pressed, s.pressed) << "frame " << frame;
        EXPECT_EQ(a.held, s.held) << "frame " << frame;
        EXPECT_EQ(a.released, s.released) << "frame " << frame;
        EXPECT_EQ(a.cancelled, s.cancelled) << "frame " << frame;
        EXPECT_FALSE(world.input().action(Action::Left).held) << "the others stay up";
        ++frame;
    }
    EXPECT_EQ(world.input().lastDevice(), Device::Gamepad);
    feed->push(eng::PointerEvent::Kind::Move, 5, 5);
    world.frame();
    EXPECT_EQ(world.input().lastDevice(), Device::Pointer) << "the mouse moved";
    feed->pushAction(Action::Left, Device::Keyboard, true);
    feed->pushStick({0.25f, 0.1f});  // a stick barely touched is no device change
    world.frame();
    EXPECT_EQ(world.input().lastDevice(), Device::Keyboard);
    EXPECT_EQ(world.input().stick(), eng::Vec2(0.25f, 0.1f));
}

// A recorded run drives the actions as it drives the pointer; what the viewer's keys do
// meanwhile does not reach the game.
TEST(EngineInputActions, APlaybackDrivesTheActionsAndTheViewersKeysWait) {
    eng::Input in;
    eng::PointerEvent down{eng::PointerEvent::Kind::ActionDown, 1};
    down.action = eng::Action::Right;
    eng::PointerEvent stick{eng::PointerEvent::Kind::Stick, 2, 0, -1};
    in.playBack({down, stick});
    in.actionDown(eng::Action::Press, eng::Device::Keyboard);
    in.beginFrame();
    EXPECT_FALSE(in.action(eng::Action::Right).held);
    EXPECT_FALSE(in.action(eng::Action::Press).held) << "the viewer's key";
    in.beginFrame();
    EXPECT_TRUE(in.action(eng::Action::Right).pressed);
    in.beginFrame();
    EXPECT_EQ(in.stick(), eng::Vec2(0, -1));
    in.stopPlayback();
    in.beginFrame();
    EXPECT_FALSE(in.action(eng::Action::Right).held) << "the run's press is gone with it";
    EXPECT_TRUE(in.action(eng::Action::Press).held) << "the viewer's key takes over";
}
