// The autoplay bot's way with a boss. While a boss chases the ball the route waits: the bot
// hangs the ball (a held press stops it where it is), charges fully while the boss comes on,
// and once the boss can be hurt again releases straight at where it will be. The ram carries
// the ball through the boss (which lets everything through while it recovers); the bot brakes
// once the ball is well past it and waits there for the next pass. After the last hit it waits
// for the boss's drop and shoots through it the same way, then hands the pointer back to the
// route.
#pragma once

#include <functional>

#include "engine/base/math.h"
#include "engine/scene/kept_ref.h"
#include "engine/scene/world.h"

class MoveController;
class Enemy_Boss;

namespace chargeball {

class BossTactic {
  public:
    // The pointer as the bot moves it, and where on the screen it presses for the ball.
    struct Hands {
        std::function<void(eng::Vec2)> press;
        std::function<void(eng::Vec2)> drag;
        std::function<void()> release;
        std::function<eng::Vec2(eng::Vec2)> pressPoint;
        bool held = false;  // the pointer is down ...
        eng::Vec2 heldAt;   // ... since a press here
        // One switch only: no drag; the launch goes the way the sweep pointed at the press.
        bool oneSwitch = false;
        eng::Vec2 sweep;   // the way the sweep points now (a drag's way, unit)
        eng::Vec2 locked;  // the way it pointed at the press
    };

    // Plays this frame if a boss is up and chasing, dying, or has left a drop not yet taken;
    // false when the route is to go on.
    bool play(eng::World& world, MoveController& mc, eng::Vec2 pos, eng::Vec2 vel,
              const Hands& hands);

    int rams() const { return rams_; }  // launches at the boss so far

  private:
    enum class Aim { None, Ram, Leave, Drop, Lock };

    // This frame's move of the fight; false when the route is to go on.
    bool fight(eng::World& world, MoveController& mc, eng::Vec2 pos, eng::Vec2 vel,
               const Hands& hands);

    // Holds a charge aimed through `target` (moving at `targetVel`): a flat full-charge ram,
    // or the gentlest flight; lets go once `fire` says so.
    void aimAndFire(eng::World& world, MoveController& mc, Aim kind, eng::Vec2 pos,
                    eng::Vec2 target, eng::Vec2 targetVel, bool fire, const Hands& hands,
                    bool gentle = false);
    // Hops the ball through the boss's drop.
    bool fetch(eng::World& world, MoveController& mc, eng::Vec2 pos, eng::Vec2 vel, eng::Vec2 drop,
               const Hands& hands);
    // The ball's flight as the launch controller gives it now.
    struct Flight {
        float gravity = 0;    // units/s², downward
        float perCharge = 0;  // launch speed per unit of charge
        float step = 0;       // charge added per held frame
    };
    static Flight flightOf(const MoveController& mc);
    void brake(eng::Vec2 pos, const Hands& hands);
    void letGo(const Hands& hands);  // the release, launching what the press aimed
    // The drag's way that aims a ram at `target` moving at `targetVel`, as aimAndFire aims.
    eng::Vec2 ramDrag(eng::World& world, const MoveController& mc, eng::Vec2 pos, eng::Vec2 target,
                      eng::Vec2 targetVel, bool gentle) const;
    // One switch, the pointer up while the boss chases: presses when the sweep points at the
    // boss (or, pressed by it, away), stops a flight with a tap otherwise.
    bool oneSwitchFree(eng::World& world, MoveController& mc, eng::Vec2 pos, eng::Vec2 at,
                       eng::Vec2 bossVel, float d, float touching, bool away, bool slow,
                       const Hands& hands);
    // One switch, held: rams when charged if the locked way meets the boss, lets go otherwise.
    void oneSwitchHeld(eng::World& world, MoveController& mc, eng::Vec2 pos, eng::Vec2 at,
                       eng::Vec2 bossVel, float d, float touching, const Hands& hands);
    // The cosine of the widest angle off the boss a ram from `d` away still meets it.
    static float ramCone(float d, float touching, float share = kConeShare);
    static constexpr float kConeShare = 0.6f;
    static bool leaveWay(eng::Vec2 pos, eng::Vec2 at, eng::Vec2 sweep);
    int heldFrames_ = 0;  // one switch: frames the press has been held

    bool knowsHome_ = false;
    eng::Vec2 home_;           // where the boss rests, and where its drop appears
    int sinceRelease_ = 0;     // frames since the last launch
    bool fetching_ = false;    // the boss's drop is (or was just) being fetched
    bool tapped_ = false;      // a brake's press to let go of next frame
    Aim lastAim_ = Aim::None;  // what the last held frame's drag aimed for
    bool playedLast_ = false;  // the fight had the pointer last frame
    int rams_ = 0;
    eng::KeptComponent<Enemy_Boss> boss_;
};

}  // namespace chargeball
