// The bot against a boss: hang, charge, ram through, brake past it, again. See autoplay_boss.h.
#include "app/autoplay_boss.h"

#include <algorithm>
#include <cmath>

#include "app/autoplay.h"
#include "core/game_manager.h"
#include "core/scene_names.h"
#include "core/stage_manager.h"
#include "engine/base/log.h"
#include "engine/physics/body_components.h"
#include "engine/scene/object.h"
#include "engine/time/clock.h"
#include "player/breakable_block.h"
#include "player/move_controller.h"
#include "stage_objects/enemy_boss.h"

namespace chargeball {

namespace {

constexpr float kWorldGravity = 9.81f;
constexpr float kDragPixels = 200;
// Past the boss by this much (units, centre to centre) the ball brakes: the boss, coming on at
// its chase speed while it recovers, is then still a ram's length away when it can be hurt.
constexpr float kSeparation = 8;
// A flight that has not left the boss behind by then (a miss, a wall) brakes anyway.
constexpr int kFlightFrames = 40;
constexpr float kSlow = 3;  // a ball this slow (rolling, pushed) brakes at once ...
// ... once the launch has had its physics step to act.
constexpr int kLaunchFrames = 4;
// The player's impact sensor reaches this far round the ball; a boss that close (with a little
// to spare) is too close for a ram to count, so the ball first leaves it and tries from farther.
constexpr float kSensorRadius = 1.25f;
constexpr float kSpare = 0.6f;
// A drop this near the boss's home is the one it left.
constexpr float kDropNear = 1.5f;
// A lock this near the boss's home is the one its drop opens.
constexpr float kLockReach = 30;
// One switch: a locked way this close to the wanted one (the cosine of the angle between) is
// aimed; a press held this long fires anyway.
constexpr float kOneSwitchAimed = 0.995f;
constexpr int kOneSwitchGiveUp = 150;
// One switch: the share of the boss's apparent half-width a ram's way may be off by; the sweep's
// way that leaves a boss pressing the ball (sideways at least this much, up at least this much);
// the distance (beyond touching) and the charge share at which a ram goes before the boss
// arrives.
constexpr float kLeaveSide = 0.5f, kLeaveUp = 0.2f;
constexpr float kArriving = 1.5f;
constexpr float kEnoughCharge = 0.7f;

float dot(eng::Vec2 a, eng::Vec2 b) {
    return a.x * b.x + a.y * b.y;
}

eng::Vec2 flat(eng::Vec3 v) {
    return {v.x, v.y};
}
float length(eng::Vec2 v) {
    return std::sqrt(v.x * v.x + v.y * v.y);
}

// The pickup the boss left at its home, if it is still there.
eng::ObjectRef dropAt(eng::World& world, eng::Vec2 home) {
    for (const char* tag : {names::tag::Key, names::tag::BigCoin})
        for (const eng::ObjectRef& o : world.findWithTag(tag))
            if (length(flat(o->transform.position()) - home) < kDropNear) return o;
    return {};
}

// A locked block the keys in hand open, within reach of the boss's home.
eng::ObjectRef lockNear(eng::World& world, eng::Vec2 home) {
    auto stage = world.findObjectOfType<StageManager>();
    if (!stage) return {};
    eng::ObjectRef nearest;
    float best = kLockReach;
    for (const eng::ObjectRef& o : world.findWithTag(names::tag::BreakableObject)) {
        auto block = o->getComponent<BreakableBlock>();
        if (!block || !block->needKey || stage->keyCount < block->needKeyCount) continue;
        const float d = length(flat(o->transform.position()) - home);
        if (d < best) {
            best = d;
            nearest = o;
        }
    }
    return nearest;
}

}  // namespace

bool BossTactic::play(eng::World& world, MoveController& mc, eng::Vec2 pos, eng::Vec2 vel,
                      const Hands& hands) {
    bool played = fight(world, mc, pos, vel, hands);
    if (!played && playedLast_ && hands.held) {
        // The fight let go of the ball in the middle of a press (it left the arena, which stops
        // the boss): the press is let go first, launching what it aimed, so that the route
        // takes the ball over with the pointer up.
        letGo(hands);
        played = true;
    }
    playedLast_ = played;
    return played;
}

bool BossTactic::fight(eng::World& world, MoveController& mc, eng::Vec2 pos, eng::Vec2 vel,
                       const Hands& hands) {
    auto boss = boss_.get(world);
    if (boss && boss->bossTr) {
        home_ = flat(boss->defaultPos);
        knowsHome_ = true;
    }
    ++sinceRelease_;
    if (tapped_) {  // the frame after a brake's press: let go without a drag, launching nothing
        hands.release();
        tapped_ = false;
        return true;
    }
    if (boss && boss->dead) {
        // Bursting: the last ram's flight is stopped well past it, and the ball drops to wait
        // for what the boss leaves at its home.
        const float d = length(flat(boss->transform().position()) - pos);
        if (!hands.held && sinceRelease_ > kLaunchFrames &&
            (d >= kSeparation || sinceRelease_ > kFlightFrames) && length(vel) >= kSlow) {
            brake(pos, hands);
            tapped_ = true;
        }
        return true;
    }
    if (boss && boss->stoking) {
        const eng::Vec2 at = flat(boss->transform().position());
        const eng::Vec2 bossVel = boss->rigidbody ? boss->rigidbody->velocity() : eng::Vec2{};
        const float d = length(at - pos);
        const float halfSize = boss->col ? boss->col->size.x * 0.5f : 1.f;
        const float touching = kSensorRadius + halfSize * boss->transform().localScale.x + kSpare;
        if (!hands.held) {
            const bool away = (vel.x * (pos.x - at.x) + vel.y * (pos.y - at.y)) > 0;
            const bool slow = length(vel) < kSlow;
            if (hands.oneSwitch)
                return oneSwitchFree(world, mc, pos, at, bossVel, d, touching, away, slow, hands);
            if (sinceRelease_ > kLaunchFrames &&
                ((d >= kSeparation && away) || slow || sinceRelease_ > kFlightFrames))
                brake(pos, hands);
            return true;
        }
        if (hands.oneSwitch) {
            oneSwitchHeld(world, mc, pos, at, bossVel, d, touching, hands);
            return true;
        }
        if (!boss->muteki && d < touching) {
            // Too close to ram: leave it sideways, away from it and a little up, at full charge,
            // and brake farther off. Not straight away: pressed to the floor from above, that
            // would be into the floor, and up would be into the boss. At full charge: the boss
            // pushing down holds the ball to the floor by friction against a weaker launch.
            eng::Vec2 off{pos.x >= at.x ? 1.f : -1.f, 0.5f};
            off = off * (1 / length(off));
            aimAndFire(world, mc, Aim::Leave, pos, pos + off * 10.f, {}, mc.speed >= mc.speedMax,
                       hands);
            return true;
        }
        const bool fire = !boss->muteki && mc.speed >= mc.speedMax;
        aimAndFire(world, mc, Aim::Ram, pos, at, bossVel, fire, hands);
        return true;
    }
    if (boss || !knowsHome_) return false;
    eng::ObjectRef drop = dropAt(world, home_);
    if (drop) {
        fetching_ = true;
        return fetch(world, mc, pos, vel, flat(drop->transform.position()), hands);
    }
    if (!fetching_) return false;
    // The drop is taken. If it was the key to a lock near the boss's home, the ball stops where
    // it took it and rams the lock at full charge; past the lock is what the boss guarded.
    eng::ObjectRef lock = lockNear(world, home_);
    if (!lock) {
        fetching_ = false;
        // The lock broke (under the ram, or as the brake pressed): a brake still held is let go
        // without a drag, launching nothing, before the route takes the ball on to the goal.
        if (hands.held) {
            hands.release();
            return true;
        }
        return false;
    }
    if (!hands.held) {
        if (sinceRelease_ > kLaunchFrames) brake(pos, hands);
        return true;
    }
    aimAndFire(world, mc, Aim::Lock, pos, flat(lock->transform.position()), {},
               mc.speed >= mc.speedMax, hands);
    return true;
}

float BossTactic::ramCone(float d, float touching, float share) {
    // The ram counts if the ball's sensor meets the boss: the boss seen from the ball, widened
    // by its size and the sensor's, with a margin for the flight's curve.
    return std::cos(std::atan2(touching - kSpare, std::max(d, 1.f)) * share);
}

bool BossTactic::oneSwitchFree(eng::World& world, MoveController& mc, eng::Vec2 pos, eng::Vec2 at,
                               eng::Vec2 bossVel, float d, float touching, bool away, bool slow,
                               const Hands& hands) {
    auto boss = boss_.get(world);
    const bool hurtable = boss && !boss->muteki;
    const eng::Vec2 want = ramDrag(world, mc, pos, at, bossVel, false);
    // A hanging ball stays put and the boss comes straight at it, so the way to it stays the
    // way the sweep pointed at the press: a press with the sweep on the boss is a ram to come.
    const bool onBoss = hurtable && d >= touching && dot(want, hands.sweep) >= ramCone(d, touching);
    if (d < touching) {
        // Pressed by the boss: away from it, once the sweep points off sideways and up.
        if (leaveWay(pos, at, hands.sweep)) {
            brake(pos, hands);
            lastAim_ = Aim::Leave;
        }
        return true;
    }
    if (slow) {
        if (onBoss) brake(pos, hands);
        return true;
    }
    if (sinceRelease_ <= kLaunchFrames) return true;
    if (onBoss) {
        brake(pos, hands);
        return true;
    }
    if ((d >= kSeparation && away) || sinceRelease_ > kFlightFrames) {
        // Stopped with the sweep off the boss: a tap only, the ball drops and waits below.
        brake(pos, hands);
        tapped_ = true;
    }
    return true;
}

bool BossTactic::leaveWay(eng::Vec2 pos, eng::Vec2 at, eng::Vec2 sweep) {
    const float side = pos.x >= at.x ? 1.f : -1.f;
    return sweep.x * side >= kLeaveSide && sweep.y >= kLeaveUp;
}

void BossTactic::oneSwitchHeld(eng::World& world, MoveController& mc, eng::Vec2 pos, eng::Vec2 at,
                               eng::Vec2 bossVel, float d, float touching, const Hands& hands) {
    auto boss = boss_.get(world);
    const bool full = mc.speed >= mc.speedMax;
    if (lastAim_ == Aim::Leave) {
        if (full) {
            letGo(hands);
        }
        return;
    }
    const eng::Vec2 want = ramDrag(world, mc, pos, at, bossVel, false);
    const bool aimed = d >= touching && dot(want, hands.locked) >= ramCone(d, touching, 1);
    // The hanging ball sinks, turning the way to the boss off the lock: a charge strong enough
    // goes before it turns too far.
    const bool drifting = dot(want, hands.locked) < ramCone(d, touching);
    if (!aimed) {
        // The boss is off the locked way (or on the ball): let go while the charge is small.
        letGo(hands);
        return;
    }
    lastAim_ = Aim::Ram;
    const bool hurtable = boss && !boss->muteki;
    // At full charge, or sooner when the boss is about to reach the ball.
    const bool arriving = d < touching + kArriving;
    if (hurtable && (full || ((arriving || drifting) && mc.speed >= mc.speedMax * kEnoughCharge))) {
        letGo(hands);
        ++rams_;
        eng::log::debug("autoplay: rams the boss");
    }
}

bool BossTactic::fetch(eng::World& world, MoveController& mc, eng::Vec2 pos, eng::Vec2 vel,
                       eng::Vec2 drop, const Hands& hands) {
    if (!hands.held) {
        // From rest, or from a flight that missed, a gentle hop through the drop: the ball stays
        // near it, in the arena.
        const bool slow = length(vel) < kSlow;
        if (sinceRelease_ > kLaunchFrames && (slow || sinceRelease_ > kFlightFrames))
            brake(pos, hands);
        return true;
    }
    const Flight f = flightOf(mc);
    AimedLaunch hop = aimLaunch(pos, drop, f.gravity, f.perCharge, f.step, mc.speedMax, 0);
    aimAndFire(world, mc, Aim::Drop, pos, drop, {}, mc.speed + 0.001f >= hop.charge, hands,
               /*gentle=*/true);
    return true;
}

void BossTactic::letGo(const Hands& hands) {
    hands.release();
    sinceRelease_ = 0;
    lastAim_ = Aim::None;
}

void BossTactic::brake(eng::Vec2 pos, const Hands& hands) {
    lastAim_ = Aim::None;
    hands.press(hands.pressPoint(pos));
}

BossTactic::Flight BossTactic::flightOf(const MoveController& mc) {
    Flight f;
    f.gravity = kWorldGravity * mc.gravity * (mc.inSpace ? mc.spaceGravityRate : 1.f);
    const float mass = mc.rigidbody ? mc.rigidbody->mass : 1.f;
    f.perCharge = eng::Time::kFixedStep / std::max(0.001f, mass);
    f.step = mc.inThunder ? mc.thunderChargeSpeed : mc.chargeSpeed;
    return f;
}

void BossTactic::aimAndFire(eng::World& world, MoveController& mc, Aim kind, eng::Vec2 pos,
                            eng::Vec2 target, eng::Vec2 targetVel, bool fire, const Hands& hands,
                            bool gentle) {
    auto letGoOf = [&] {
        letGo(hands);
        if (kind == Aim::Ram) {
            ++rams_;
            eng::log::debug("autoplay: rams the boss");
        }
    };
    if (hands.oneSwitch) {
        // The way is locked: fire once it points at the target (or, held long, anyway, to
        // leave and try again from elsewhere).
        heldFrames_ = lastAim_ == kind ? heldFrames_ + 1 : 0;
        lastAim_ = kind;
        const eng::Vec2 want = ramDrag(world, mc, pos, target, targetVel, gentle);
        const bool aimed = dot(want, hands.locked) >= kOneSwitchAimed;
        if (fire && (aimed || heldFrames_ > kOneSwitchGiveUp || kind != Aim::Ram)) letGoOf();
        return;
    }
    // The drag of the last held frame is the launch's direction, so a release needs the frame
    // before it aimed for the same thing.
    if (fire && lastAim_ == kind) {
        letGoOf();
        return;
    }
    lastAim_ = kind;
    hands.drag(hands.heldAt + ramDrag(world, mc, pos, target, targetVel, gentle) * kDragPixels);
}

eng::Vec2 BossTactic::ramDrag(eng::World& world, const MoveController& mc, eng::Vec2 pos,
                              eng::Vec2 target, eng::Vec2 targetVel, bool gentle) const {
    const Flight f = flightOf(mc);
    // Where the target will be when a full-charge ram gets there.
    const float flight = length(target - pos) / std::max(1.f, mc.speedMax * f.perCharge);
    const eng::Vec2 ahead = target + targetVel * flight;
    AimedLaunch aim =
        aimLaunch(pos, ahead, f.gravity, f.perCharge, f.step, mc.speedMax, gentle ? 0 : 1);
    eng::Vec2 dir = aim.direction;
    auto save = world.findObjectOfType<GameManager>();
    if (save && save->operationType == 1) dir = dir * -1.f;  // pull: drag away from the aim
    return dir;
}

}  // namespace chargeball
