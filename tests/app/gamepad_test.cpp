// A gamepad through SDL's game-controller API, attached as SDL's virtual joystick: its stick
// aims and its A button charges and launches the very flight a drag the same way and as long
// gives; one plugged in mid-stage plays at once, and one pulled out mid-charge launches nothing
// and pauses the stage.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "app/device_events.h"
#include "engine/input/pointer_feed.h"
#include "engine/platform/internal/sdl_event_translator.h"
#include "player/player_world.h"
#include "support/in_game_scene.h"

namespace {

// One virtual gamepad, plugged in and out, its SDL events taken by the translator into a feed.
class VirtualPad {
  public:
    explicit VirtualPad(eng::World& world) : world_(world) {
        ok_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
        feed_ = std::make_shared<eng::PointerFeed>();
        world.addSystem(feed_);
    }
    ~VirtualPad() {
        unplug();
        translator_.closePads();
        if (ok_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
    bool ok() const { return ok_; }
    void plugIn() {
        index_ = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER,
                                           SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
        ASSERT_GE(index_, 0) << SDL_GetError();
        pump();
        joystick_ = SDL_JoystickOpen(index_);
        ASSERT_NE(joystick_, nullptr) << SDL_GetError();
    }
    void unplug() {
        if (!joystick_) return;
        SDL_JoystickClose(joystick_);
        joystick_ = nullptr;
        SDL_JoystickDetachVirtual(index_);
        pump();
    }
    void button(SDL_GameControllerButton b, bool down) {
        SDL_JoystickSetVirtualButton(joystick_, b, down ? 1 : 0);
        pump();
    }
    void stick(int16_t x, int16_t y) {
        SDL_JoystickSetVirtualAxis(joystick_, SDL_CONTROLLER_AXIS_LEFTX, x);
        SDL_JoystickSetVirtualAxis(joystick_, SDL_CONTROLLER_AXIS_LEFTY, y);
        pump();
    }
    // SDL's events so far, as the app takes them.
    void pump() {
        SDL_JoystickUpdate();
        SDL_PumpEvents();
        SDL_Event e;
        std::vector<eng::platform::Event> events;
        while (SDL_PollEvent(&e)) translator_.translate(e, events);
        for (const auto& event : events) {
            if (event.kind == eng::platform::Event::Kind::PadAdded) ++added;
            if (event.kind == eng::platform::Event::Kind::Back) {
                feed_->push(eng::PointerEvent::Kind::Back, 0, 0);
                continue;
            }
            chargeball::takeDeviceEvent(event, *feed_, world_);
        }
    }
    size_t open() const { return translator_.gamepads(); }
    int added = 0;

  private:
    eng::World& world_;
    bool ok_ = false;
    std::shared_ptr<eng::PointerFeed> feed_;
    eng::platform::SdlEventTranslator translator_;
    int index_ = -1;
    SDL_Joystick* joystick_ = nullptr;
};

constexpr int kIdle = 66, kHeld = 20, kFlight = 30;

TEST(Gamepad, TheStickAndAGiveTheFlightOfADrag) {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "the page reads the browser's gamepads";
#endif
    std::vector<eng::Vec3> byDrag;
    {
        PlayerWorld w;
        w.frames(kIdle);
        w.charge({-200, 200}, kHeld);
        w.release();
        byDrag = w.flight(kFlight);
    }
    PlayerWorld w;
    VirtualPad pad(w.world);
    ASSERT_TRUE(pad.ok()) << SDL_GetError();
    pad.plugIn();
    EXPECT_EQ(pad.open(), 1u);
    pad.stick(-32768, -32768);  // up and to the left (SDL's y is down)
    w.frames(kIdle);
    EXPECT_EQ(w.world.input().lastDevice(), eng::Device::Gamepad);
    pad.stick(0, 0);
    pad.button(SDL_CONTROLLER_BUTTON_A, true);
    w.frames(kHeld);
    EXPECT_TRUE(w.mc->isCharging);
    pad.button(SDL_CONTROLLER_BUTTON_A, false);
    w.frames(1);
    EXPECT_EQ(w.flight(kFlight), byDrag);
}

TEST(Gamepad, PluggedInMidStageItPlaysAndPulledOutMidChargeItLaunchesNothingAndPauses) {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "the page reads the browser's gamepads";
#endif
    InGameScene s;
    ASSERT_TRUE(s.loaded);
    s.startPlaying();
    VirtualPad pad(s.world);
    ASSERT_TRUE(pad.ok()) << SDL_GetError();
    s.run(30);
    pad.plugIn();
    EXPECT_EQ(pad.added, 1);
    auto* mc = s.object("Player").getComponent<MoveController>().get();
    auto launches = [&] {
        return s.object("SE_LAUNCH").getComponent<eng::AudioSource>()->playCount();
    };
    // It plays at once: a press of A and its release launch.
    pad.button(SDL_CONTROLLER_BUTTON_A, true);
    s.run(10);
    EXPECT_TRUE(mc->isCharging);
    pad.button(SDL_CONTROLLER_BUTTON_A, false);
    s.run(1);
    EXPECT_EQ(launches(), 1);
    s.run(30);
    // Pulled out while A is held: SDL lets go of A as the pad goes, which is no launch.
    pad.button(SDL_CONTROLLER_BUTTON_A, true);
    s.run(10);
    ASSERT_TRUE(mc->isCharging);
    pad.unplug();
    EXPECT_EQ(pad.open(), 0u);
    s.run(2);
    EXPECT_FALSE(mc->isCharging);
    EXPECT_EQ(launches(), 1) << "nothing launched";
    EXPECT_FLOAT_EQ(mc->speed, 0);
    EXPECT_FALSE(s.flow->isPlayable) << "the stage waits paused";
    // Plugged in again, B is Back: the pause closes and play goes on.
    pad.plugIn();
    EXPECT_EQ(pad.added, 2);
    pad.button(SDL_CONTROLLER_BUTTON_B, true);
    pad.button(SDL_CONTROLLER_BUTTON_B, false);
    s.run(90);
    EXPECT_TRUE(s.flow->isPlayable);
}

}  // namespace
