// The autoplay bot: plays the open stage by itself through the same pointer a person uses. It
// reads the scene each frame (the ball's place and velocity, whether play is open, the next spot
// of the stage's "BotRoute"), and from rest it presses at the ball, drags towards the aim and
// holds until the charge gives the launch speed a simple flight model asks for. It watches the
// flight, brakes over the spots the route marks, and tries again from where the ball stops.
#pragma once

#include <functional>
#include <optional>
#include <random>
#include <vector>

#include "app/autoplay_boss.h"
#include "app/autoplay_menus.h"
#include "engine/base/math.h"
#include "engine/input/input_script.h"
#include "engine/scene/world.h"

namespace eng {
class GameObject;
}
class BotRoute;
class MoveController;
class StageManager;

namespace chargeball {

// A launch the flight model chose: where to drag (a unit direction in the world, which is also
// the drag's direction on the screen, y up) and the charge to hold for.
struct AimedLaunch {
    bool found = false;
    eng::Vec2 direction;
    float charge = 0;
};

// The launch that carries a ball from `from` through `to` under `gravity` (units/s², downward)
// when a charge of c gives a launch speed of c * `speedPerCharge`. Charges are whole steps of
// `chargeStep` up to `chargeMax`. `arc` picks the flight among those that reach: 0 the gentlest
// (lowest charge), 1 a flatter one, 2 a higher one; both harder by `extraCharge` steps.
AimedLaunch aimLaunch(eng::Vec2 from, eng::Vec2 to, float gravity, float speedPerCharge,
                      float chargeStep, float chargeMax, int arc, int extraCharge = 3);

class Autoplay : public eng::WorldSystem {
  public:
    struct Settings {
        float reachRadius = 1.6f;   // a route spot this close counts as reached
        float restSpeed = 0.25f;    // slower than this (units/s) is at rest ...
        int restFrames = 8;         // ... for this many frames in a row
        float dragPixels = 200;     // length of the drag on the screen
        float keepArcBelow = 0.5f;  // a launch that leaves less than this share of the distance
                                    // keeps its kind of flight for the next try
        bool throughMenus = false;  // also taps through the screens between stages, so that a
                                    // run from the title plays stage after stage
        // A person's errors (all zero: the clean bot). Each launch's charge is off by up to
        // `powerError` of itself and its direction by up to `angleError` degrees; the press
        // comes `reactionFrames` to `reactionFramesMost` frames after the ball rests; a brake
        // comes up to `brakeLateFrames` frames late. Drawn from `seed`.
        float powerError = 0;
        float angleError = 0;
        int reactionFrames = 0, reactionFramesMost = 0;
        int brakeLateFrames = 0;
        // In space a flight sinking below its spot is caught (pressed to hang still) and aimed
        // again, up to `catchLateFrames` late. The clean bot's flights need no catching.
        bool catchesInSpace = false;
        int catchLateFrames = 0;
        bool skipDetours = false;  // passes by the route's spots that only fetch big coins
        // One switch only (one-switch play): no drag, the launch goes the way the sweep points
        // at the press, so the bot waits for the sweep to come round to its aim.
        bool oneSwitch = false;
        uint64_t seed = 1;
    };
    // The novice: about ±20 % power and ±10 degrees, a third to three quarters of a second to
    // react, brakes up to 4 frames late, catches in space up to a quarter second late, no
    // detours for big coins.
    static Settings Novice(uint64_t seed);
    Autoplay() = default;
    explicit Autoplay(Settings s) : settings_(s), random_(s.seed) {}

    // Runs before the pointer's states are fixed: this frame's press, drag or release.
    void pollInput(eng::World& world) override;

    // Told of every press, drag and release the bot makes, as it makes it (a recording of the
    // session keeps them, so a bot's clear replays as a recorded input).
    std::function<void(eng::PointerEvent::Kind, eng::Vec2)> onPointer;
    // The number of the frame being played, for the log and the pace of taps between stages;
    // without it the bot counts the frames it sees.
    std::function<uint64_t()> frameNumber;

    int nextPoint() const { return next_; }  // index of the route spot aimed for
    int launches() const { return launches_; }
    int brakes() const { return brakes_; }

  private:
    enum class Phase { Watching, Pressing, Charging, Flying, Braking, AwaitingSweep };

    void startRoute(const eng::Ref<BotRoute>& route);
    // Lets the boss tactic play this frame; true if it did.
    bool fightBoss(eng::World& world, MoveController& mc, eng::Vec2 pos, eng::Vec2 vel);
    void watch(eng::World& world, MoveController& mc, eng::Vec2 pos, eng::Vec2 vel,
               const BotRoute& route);
    void fly(eng::World& world, MoveController& mc, eng::Vec2 pos, eng::Vec2 vel,
             const BotRoute& route);
    // Presses a flight in space that sinks below its spot (the ball hangs) and aims again;
    // true once it has.
    bool catchInSpace(eng::World& world, MoveController& mc, eng::Vec2 pos, eng::Vec2 vel,
                      eng::Vec2 to);
    void startLaunch(eng::World& world, MoveController& mc, eng::Vec2 pos, eng::Vec2 target);
    // Where to launch for instead of `target` when the ball sits under its ledge or on a roof
    // over it.
    eng::Vec2 besideLedge(eng::Vec2 pos, eng::Vec2 target,
                          const std::vector<eng::Vec2>& points) const;
    eng::Vec2 pressPoint(eng::World& world, eng::Vec2 ballPos) const;
    void skipReached(eng::World& world, eng::Vec2 pos, const BotRoute& route);
    // After tries that got nowhere, aims at a much nearer spot next to the one aimed for.
    void rejoinRoute(eng::World& world, eng::Vec2 pos, const BotRoute& route);
    bool keyLiesAt(eng::World& world, eng::Vec2 spot) const;
    std::optional<eng::Vec2> keyNear(eng::World& world, eng::Vec2 spot) const;  // a key's place
    void press(eng::World& world, eng::Vec2 at);
    void drag(eng::World& world, eng::Vec2 to);
    void release(eng::World& world);
    bool isBrakePoint(const BotRoute& route, int index) const;
    // Moves next_ past the spots this bot leaves out (the detours, for the novice).
    void passDetours(const BotRoute& route);
    float uniform(float lo, float hi);

    Settings settings_;
    MenuPilot menus_;
    BossTactic boss_;  // a boss on the way is fought before the route goes on
    uint64_t frame_ = 0;
    bool menuTapHeld_ = false;
    eng::Ref<BotRoute> route_;  // the route being followed; a new stage brings a new one
    // What the bot reads every frame, kept between frames (looked up again after a scene load
    // or when what was kept is hidden or gone).
    eng::KeptObject player_{"Player"};
    eng::KeptComponent<StageManager> stage_;
    eng::KeptComponent<BotRoute> stageRoute_;
    Phase phase_ = Phase::Watching;
    int next_ = 0;
    int restCount_ = 0;
    int phaseFrames_ = 0;
    struct SpotTries {
        int arc = 0;             // the kind of flight to try at this spot
        float lastDistance = 0;  // how far the spot was at the last launch at it
        int launches = 0;
    };
    std::vector<SpotTries> tried_;  // by route index
    float wantedCharge_ = 0;
    float wantedSweep_ = 0;  // one switch: the sweep's angle to press at, degrees
    eng::Vec2 sweepTarget_;  // ... for this spot
    int sweepArc_ = 0;       // ... with this kind of flight
    // The launch the flight model gives from `pos` through `target` as the ball is now.
    AimedLaunch aimFor(const MoveController& mc, eng::Vec2 pos, eng::Vec2 target, int arc) const;
    // One switch: waits for the sweep, presses when it points the way; false when the ball
    // moved meanwhile or the sweep went round without it.
    void awaitSweep(eng::World& world, MoveController& mc, eng::Vec2 pos);
    eng::Vec2 pressAt_;
    eng::Vec2 dragTo_;
    eng::Vec2 launchFrom_;
    eng::Vec2 lastPos_;  // the ball's place in the last frame of play, for the log
    bool wasPlayable_ = false;
    bool held_ = false;
    bool reportedNoRoute_ = false;
    int launches_ = 0;
    int brakes_ = 0;
    std::mt19937_64 random_;
    int reactionLeft_ = -1;  // frames still to wait before pressing; -1: not drawn yet
    int brakeLeft_ = -1;     // frames still to wait before a late brake; -1: none due
    int catchLeft_ = -1;     // frames still to wait before a late catch in space; -1: none due
};

}  // namespace chargeball
