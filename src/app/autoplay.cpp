// The autoplay bot's loop: watch the ball, aim from rest, charge, release, brake where the route
// asks, and try again from wherever the ball stops. See autoplay.h.
#include "app/autoplay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "app/bot_route.h"
#include "core/game_manager.h"
#include "core/stage_manager.h"
#include "engine/base/log.h"
#include "engine/physics/body_components.h"
#include "engine/render/camera.h"
#include "engine/render/design_frame.h"
#include "engine/render/draw_system.h"
#include "engine/scene/object.h"
#include "engine/time/clock.h"
#include "player/move_controller.h"

namespace chargeball {

namespace {

constexpr float kWorldGravity = 9.81f;  // the physics world's pull, units/s² downward
constexpr float kDegrees = 57.29578f;

eng::Vec2 flat(eng::Vec3 v) {
    return {v.x, v.y};
}
float length(eng::Vec2 v) {
    return std::sqrt(v.x * v.x + v.y * v.y);
}

std::string where(eng::Vec2 p) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "(%.2f, %.2f)", p.x, p.y);
    return buf;
}

// The flight angle (radians above the horizontal, towards the target) that carries a ball
// launched at `v` through a target `ax` units away across and `dy` up; false when `v` is short.
bool flightAngle(float v, float ax, float dy, float g, bool high, float& angle) {
    float v2 = v * v;
    float disc = v2 * v2 - g * (g * ax * ax + 2 * dy * v2);
    if (disc < 0) return false;
    float r = std::sqrt(disc);
    angle = std::atan((v2 + (high ? r : -r)) / (g * ax));
    return true;
}

// The sweep's angle (degrees, within its range) that points along `drag`.
float sweepAngleOf(eng::Vec2 drag) {
    float angle = std::atan2(drag.y, drag.x) * kDegrees;
    return angle < LaunchAim::kSweepLow ? angle + 360 : angle;
}

}  // namespace

AimedLaunch aimLaunch(eng::Vec2 from, eng::Vec2 to, float gravity, float speedPerCharge,
                      float chargeStep, float chargeMax, int arc, int extraCharge) {
    AimedLaunch out;
    if (gravity <= 0 || speedPerCharge <= 0 || chargeStep <= 0 || chargeMax < chargeStep)
        return out;
    const float dx = to.x - from.x, dy = to.y - from.y;
    const float ax = std::fabs(dx);
    const int lowest = 2;  // a launch holds at least two frames: the press and the drag
    const int highest = std::max(lowest, static_cast<int>(chargeMax / chargeStep));
    auto chargeOf = [&](int n) { return std::min(chargeMax, n * chargeStep); };

    if (ax < 0.05f) {  // straight up (or nothing to do straight down)
        if (dy <= 0) return out;
        float need = std::sqrt(2 * gravity * dy) / speedPerCharge;
        int n = std::clamp(static_cast<int>(std::ceil(need / chargeStep)) + extraCharge, lowest,
                           highest);
        return {true, {0, 1}, chargeOf(n)};
    }
    int first = -1;
    for (int n = lowest; n <= highest && first < 0; ++n) {
        float angle;
        if (flightAngle(chargeOf(n) * speedPerCharge, ax, dy, gravity, true, angle)) first = n;
    }
    float angle = 0.785398f;  // out of reach: the farthest throw, at full charge
    int n = highest;
    if (first >= 0) {
        bool high = arc != 1 && arc != 2;
        n = arc == 1 ? highest : std::min(highest, first + extraCharge);
        if (arc == 2) high = false;
        flightAngle(chargeOf(n) * speedPerCharge, ax, dy, gravity, high, angle);
    }
    out.found = first >= 0;
    out.direction = {(dx < 0 ? -1.f : 1.f) * std::cos(angle), std::sin(angle)};
    out.charge = chargeOf(n);
    return out;
}

Autoplay::Settings Autoplay::Novice(uint64_t seed) {
    Settings s;
    s.powerError = 0.2f;
    s.angleError = 10;
    s.reactionFrames = 20;
    s.reactionFramesMost = 45;
    s.brakeLateFrames = 4;
    s.catchesInSpace = true;
    s.catchLateFrames = 15;
    s.skipDetours = true;
    s.seed = seed;
    return s;
}

float Autoplay::uniform(float lo, float hi) {
    if (hi <= lo) return lo;
    return std::uniform_real_distribution<float>(lo, hi)(random_);
}

void Autoplay::passDetours(const BotRoute& route) {
    if (!settings_.skipDetours) return;
    const int last = static_cast<int>(route.points.size()) - 1;
    auto isDetour = [&](int i) {
        return std::find(route.detours.begin(), route.detours.end(), i) != route.detours.end();
    };
    while (next_ < last && isDetour(next_)) ++next_;
}

void Autoplay::pollInput(eng::World& world) {
    const uint64_t frame = frameNumber ? frameNumber() : frame_;
    ++frame_;
    if (menuTapHeld_) {  // a tap on a screen between stages is let go the frame after
        release(world);
        menuTapHeld_ = false;
        return;
    }
    eng::ObjectRef player = player_.get(world);
    auto mc = player ? player->getComponent<MoveController>() : eng::Ref<MoveController>{};
    auto rb = player ? player->getComponent<eng::Rigidbody2D>() : eng::Ref<eng::Rigidbody2D>{};
    auto stage = stage_.get(world);
    const bool playable = stage && stage->isPlayable && mc && rb;
    if (!playable) {
        // Play is closed (lead-in, death, goal, pause, another screen): let go and wait.
        if (wasPlayable_)
            eng::log::debug("autoplay: play closed at " + where(lastPos_) + " on the way to spot " +
                            std::to_string(next_));
        phase_ = Phase::Watching;
        restCount_ = 0;
        reactionLeft_ = -1;
        brakeLeft_ = -1;
        catchLeft_ = -1;
        wasPlayable_ = false;
        if (held_) {
            release(world);
            held_ = false;
            return;
        }
        if (!settings_.throughMenus) return;
        MenuPilot::Tap tap = menus_.next(world, frame);
        if (tap.wanted) {
            press(world, tap.at);
            menuTapHeld_ = true;
        }
        return;
    }
    const eng::Vec2 pos = flat(player->transform.position());
    const eng::Vec2 vel = rb->velocity();
    lastPos_ = pos;
    auto route = stageRoute_.get(world);
    if (!route_ || route_.get() != route.get()) startRoute(route);
    if (fightBoss(world, *mc, pos, vel)) return;
    if (!route || route->points.empty()) {
        if (!reportedNoRoute_)
            eng::log::error(
                "autoplay: the stage has no \"BotRoute\" with points; the bot only "
                "watches");
        reportedNoRoute_ = true;
        // It still tells where the ball comes to rest, which is how a route is found.
        restCount_ = length(vel) < settings_.restSpeed ? restCount_ + 1 : 0;
        if (restCount_ == settings_.restFrames)
            eng::log::debug("autoplay: at rest at " + where(pos));
        return;
    }
    if (!wasPlayable_) {
        // Play opens at the start or after a respawn: start again from the spot nearest the ball.
        wasPlayable_ = true;
        int nearest = 0;
        for (int i = 1; i < static_cast<int>(route->points.size()); ++i)
            if (length(route->points[i] - pos) < length(route->points[nearest] - pos)) nearest = i;
        if (nearest < next_ || next_ == 0) next_ = nearest;
        // Put back beside a spot (a checkpoint is one), the ball has reached it.
        if (next_ == nearest && length(route->points[nearest] - pos) < 2 * settings_.reachRadius &&
            nearest + 1 < static_cast<int>(route->points.size()) &&
            !keyLiesAt(world, route->points[nearest]))
            ++next_;
        passDetours(*route);
    }
    ++phaseFrames_;
    switch (phase_) {
        case Phase::Watching:
            watch(world, *mc, pos, vel, *route);
            break;
        case Phase::Pressing:
            drag(world, dragTo_);
            phase_ = Phase::Charging;
            break;
        case Phase::Charging:
            // The charge shown is what the frames held so far gave; release once it is enough.
            if (mc->speed + 0.001f >= wantedCharge_ || mc->speed >= mc->speedMax) {
                release(world);
                held_ = false;
                ++launches_;
                launchFrom_ = pos;
                phase_ = Phase::Flying;
                phaseFrames_ = 0;
            }
            break;
        case Phase::Flying:
            fly(world, *mc, pos, vel, *route);
            break;
        case Phase::AwaitingSweep:
            awaitSweep(world, *mc, pos);
            break;
        case Phase::Braking:
            // One held frame stops the ball; a release with no drag then launches nothing.
            release(world);
            held_ = false;
            phase_ = Phase::Watching;
            restCount_ = 0;
            break;
    }
}

void Autoplay::startRoute(const eng::Ref<BotRoute>& route) {
    // A stage the bot has not played in this run: it starts from the route's beginning.
    route_ = route;
    next_ = 0;
    tried_.clear();
    boss_ = BossTactic{};
}

bool Autoplay::fightBoss(eng::World& world, MoveController& mc, eng::Vec2 pos, eng::Vec2 vel) {
    BossTactic::Hands hands;
    hands.press = [&](eng::Vec2 at) {
        press(world, at);
        pressAt_ = at;
        held_ = true;
    };
    hands.drag = [&](eng::Vec2 to) { drag(world, to); };
    hands.release = [&] {
        release(world);
        held_ = false;
    };
    hands.pressPoint = [&](eng::Vec2 ball) { return pressPoint(world, ball); };
    hands.held = held_;
    hands.heldAt = pressAt_;
    hands.oneSwitch = settings_.oneSwitch;
    hands.sweep = mc.aim.sweepDirection();
    hands.locked = mc.isCharging ? eng::Vec2{mc.mousePos.x - mc.chargeStartPos.x,
                                             mc.mousePos.y - mc.chargeStartPos.y} /
                                       LaunchAim::kDragPixels
                                 : hands.sweep;
    if (!boss_.play(world, mc, pos, vel, hands)) return false;
    // The route picks up from rest once the boss is dealt with.
    phase_ = Phase::Watching;
    restCount_ = 0;
    return true;
}

void Autoplay::watch(eng::World& world, MoveController& mc, eng::Vec2 pos, eng::Vec2 vel,
                     const BotRoute& route) {
    if (reactionLeft_ < 0) {
        restCount_ = length(vel) < settings_.restSpeed ? restCount_ + 1 : 0;
        if (restCount_ < settings_.restFrames) return;
        restCount_ = 0;
        eng::log::debug("autoplay: at rest at " + where(pos));
        // A person takes a moment to see the ball has stopped and to decide.
        reactionLeft_ = static_cast<int>(std::lround(uniform(
            static_cast<float>(settings_.reactionFrames),
            static_cast<float>(std::max(settings_.reactionFrames, settings_.reactionFramesMost)))));
    }
    if (reactionLeft_ > 0) {
        --reactionLeft_;
        return;
    }
    reactionLeft_ = -1;
    skipReached(world, pos, route);
    rejoinRoute(world, pos, route);
    passDetours(route);
    if (next_ >= static_cast<int>(route.points.size())) return;
    eng::Vec2 target = route.points[next_];
    // Come to rest by a key's spot with the key still there (above the ball, or just out of
    // its touch): the hop goes for the key itself.
    if (auto key = keyNear(world, target); key && length(target - pos) < 2 * settings_.reachRadius)
        target = *key;
    startLaunch(world, mc, pos, target);
}

void Autoplay::fly(eng::World& world, MoveController& mc, eng::Vec2 pos, eng::Vec2 vel,
                   const BotRoute& route) {
    if (phaseFrames_ > 3 && length(vel) < settings_.restSpeed) {
        phase_ = Phase::Watching;
        restCount_ = 0;
        brakeLeft_ = -1;
        catchLeft_ = -1;
        return;
    }
    if (next_ >= static_cast<int>(route.points.size())) return;
    const eng::Vec2 to = route.points[next_];
    const bool near = length(to - pos) < settings_.reachRadius;
    if (settings_.catchesInSpace && !near && catchInSpace(world, mc, pos, vel, to)) return;
    if (!isBrakePoint(route, next_)) {
        // Passing through a spot counts: a spot behind a wall is reached once the wall breaks.
        // A key spot counts once the key is taken: passing close by is not enough.
        if (near && !keyLiesAt(world, to)) {
            ++next_;
            passDetours(route);
        }
        return;
    }
    const bool past = (to.x - pos.x) * (to.x - launchFrom_.x) <= 0 && pos.y > to.y - 0.5f;
    if (brakeLeft_ < 0 && phaseFrames_ > 2 && (near || past))
        brakeLeft_ = static_cast<int>(
            std::lround(uniform(0, static_cast<float>(settings_.brakeLateFrames))));
    if (brakeLeft_ > 0) {
        --brakeLeft_;
        return;
    }
    if (brakeLeft_ == 0) {
        brakeLeft_ = -1;
        eng::log::debug("autoplay: brakes at " + where(pos));
        press(world, pressPoint(world, pos));
        held_ = true;
        ++brakes_;
        ++next_;
        phase_ = Phase::Braking;
    }
}

bool Autoplay::catchInSpace(eng::World& world, MoveController& mc, eng::Vec2 pos, eng::Vec2 vel,
                            eng::Vec2 to) {
    // In space a press holds the ball still, so a flight that sinks below the spot it was
    // meant for (short, or past it) is caught and aimed again from where it hangs, as the
    // stage's first sign teaches; a person sees it a moment late.
    const bool sinkingShort = mc.inSpace && phaseFrames_ > 3 && vel.y < 0 && pos.y < to.y - 0.5f;
    if (catchLeft_ < 0) {
        if (!sinkingShort) return false;
        catchLeft_ = static_cast<int>(
            std::lround(uniform(0, static_cast<float>(settings_.catchLateFrames))));
    }
    if (catchLeft_ > 0) {
        --catchLeft_;
        return false;
    }
    catchLeft_ = -1;
    if (!mc.inSpace) return false;  // left the zone while the hand was on its way
    eng::log::debug("autoplay: catches the ball in space at " + where(pos));
    brakeLeft_ = -1;
    startLaunch(world, mc, pos, to);
    return true;
}

void Autoplay::startLaunch(eng::World& world, MoveController& mc, eng::Vec2 pos, eng::Vec2 target) {
    // The result of the last launch at this spot decides the next: a launch that at least
    // halved the distance keeps its kind of flight; one that did not (a wall, a roof, a slope
    // that rolls it back) makes the bot try the next kind.
    // Remembered per spot, so a fall that sends the ball back to a checkpoint still counts
    // against the flight that caused it.
    const float distance = length(target - pos);
    if (next_ >= static_cast<int>(tried_.size())) tried_.resize(next_ + 1);
    SpotTries& spot = tried_[next_];
    if (spot.launches > 0 && distance > spot.lastDistance * settings_.keepArcBelow)
        spot.arc = (spot.arc + 1) % 3;
    spot.lastDistance = distance;
    ++spot.launches;
    const int arc = spot.arc;
    if (spot.launches > 1 && route_) target = besideLedge(pos, target, route_->points);
    AimedLaunch aim = aimFor(mc, pos, target, arc);
    if (aim.charge <= 0) return;
    if (settings_.powerError > 0 || settings_.angleError > 0) {
        // A person's hand: the hold a little long or short, the drag a little off the line.
        const float step = mc.inThunder ? mc.thunderChargeSpeed : mc.chargeSpeed;
        const float turn = uniform(-settings_.angleError, settings_.angleError) / kDegrees;
        const float c = std::cos(turn), s = std::sin(turn);
        aim.direction = {aim.direction.x * c - aim.direction.y * s,
                         aim.direction.x * s + aim.direction.y * c};
        aim.charge =
            std::clamp(aim.charge * (1 + uniform(-settings_.powerError, settings_.powerError)),
                       2 * step, mc.speedMax);
    }
    eng::Vec2 drag = aim.direction;
    auto save = world.findObjectOfType<GameManager>();
    if (save && save->operationType == 1) drag = drag * -1.f;  // pull: drag away from the aim
    if (settings_.oneSwitch) {
        // The sweep stands for the drag: press when it points the drag's way.
        const float angle = sweepAngleOf(drag);
        wantedSweep_ = angle;
        wantedCharge_ = aim.charge;
        launchFrom_ = pos;
        sweepTarget_ = target;
        sweepArc_ = arc;
        phase_ = Phase::AwaitingSweep;
        phaseFrames_ = 0;
        eng::log::debug("autoplay: from " + where(pos) + " to spot " + std::to_string(next_) + " " +
                        where(target) + ", waits for the sweep at " +
                        std::to_string(static_cast<int>(angle)) + " degrees, charge " +
                        std::to_string(static_cast<int>(aim.charge)));
        return;
    }
    pressAt_ = pressPoint(world, pos);
    dragTo_ = pressAt_ + drag * settings_.dragPixels;
    wantedCharge_ = aim.charge;
    eng::log::debug(
        "autoplay: from " + where(pos) + " to spot " + std::to_string(next_) + " " + where(target) +
        " at " +
        std::to_string(static_cast<int>(std::atan2(aim.direction.y, aim.direction.x) * kDegrees)) +
        " degrees, charge " + std::to_string(static_cast<int>(aim.charge)));
    press(world, pressAt_);
    held_ = true;
    phase_ = Phase::Pressing;
    phaseFrames_ = 0;
}

AimedLaunch Autoplay::aimFor(const MoveController& mc, eng::Vec2 pos, eng::Vec2 target,
                             int arc) const {
    float gravity = kWorldGravity * mc.gravity * (mc.inSpace ? mc.spaceGravityRate : 1.f);
    float mass = mc.rigidbody ? mc.rigidbody->mass : 1.f;
    float perCharge = eng::Time::kFixedStep / std::max(0.001f, mass);
    float step = mc.inThunder ? mc.thunderChargeSpeed : mc.chargeSpeed;
    return aimLaunch(pos, target, gravity, perCharge, step, mc.speedMax, arc);
}

void Autoplay::awaitSweep(eng::World& world, MoveController& mc, eng::Vec2 pos) {
    // The aim was worked out from where the ball rested: if it slid away, or the sweep went
    // once round without meeting the aim, look again.
    constexpr float kMovedTooFar = 2;
    const int kWholeSweep = static_cast<int>(2 * (LaunchAim::kSweepHigh - LaunchAim::kSweepLow) /
                                             LaunchAim::kSweepDegrees);
    if (length(pos - launchFrom_) > kMovedTooFar || phaseFrames_ > kWholeSweep) {
        phase_ = Phase::Watching;
        restCount_ = 0;
        return;
    }
    // A ball that creeps while it waits (a slope, a lift) is aimed again from where it is.
    if (pos.x != launchFrom_.x || pos.y != launchFrom_.y) {
        AimedLaunch aim = aimFor(mc, pos, sweepTarget_, sweepArc_);
        if (aim.charge > 0) {
            auto save = world.findObjectOfType<GameManager>();
            const bool pull = save && save->operationType == 1;
            wantedSweep_ = sweepAngleOf(pull ? aim.direction * -1.f : aim.direction);
            wantedCharge_ = aim.charge;
        }
    }
    // The press locks the sweep where it stands now (no sweep step runs in a held frame).
    if (std::fabs(mc.aim.sweepAngle() - wantedSweep_) > LaunchAim::kSweepDegrees * 0.5f) return;
    press(world, pressPoint(world, pos));
    held_ = true;
    phase_ = Phase::Charging;
    phaseFrames_ = 0;
}

eng::Vec2 Autoplay::besideLedge(eng::Vec2 pos, eng::Vec2 target,
                                const std::vector<eng::Vec2>& points) const {
    // A spot nearly straight above that a try has already missed lies on a ledge the ball is
    // under: the launch bumps its underside. A person moves out from under it first, up past
    // its edge on the side the ball came from, and aims at the spot again from there. A spot
    // straight below the ball lies under the roof it has landed on: off its edge first.
    if (std::fabs(target.y - pos.y) < 1.5f || std::fabs(target.x - pos.x) > 3.5f) return target;
    const float cameFrom = next_ > 0 ? points[next_ - 1].x : pos.x;
    const float side = cameFrom < target.x ? -1.f : 1.f;
    eng::log::debug("autoplay: over or under spot " + std::to_string(next_) +
                    ", out to its side first");
    if (target.y < pos.y) return {pos.x + side * 5, pos.y};
    return {target.x + side * 5, target.y + 1};
}

eng::Vec2 Autoplay::pressPoint(eng::World& world, eng::Vec2 ballPos) const {
    // Press on the ball as a person would, kept in the middle of the screen so that the drag
    // stays on it and no interface button is under the finger.
    int w = eng::kDesignWidth, h = eng::kDesignHeight;
    eng::CameraView view;
    view.screenWidth = w;
    view.screenHeight = h;
    if (auto* draw = world.system<eng::DrawSystem>()) {
        view = draw->currentView(world);
        w = draw->screenWidth();
        h = draw->screenHeight();
    } else if (eng::Camera* camera = eng::DrawSystem::gameCamera(world)) {
        view = camera->view(w, h);
    }
    eng::Vec2 s = view.worldToScreen(ballPos);
    const float margin = settings_.dragPixels + 20;
    auto keep = [&](float v, int size) {
        float lo = std::min(margin, size * 0.5f), hi = std::max(size - margin, size * 0.5f);
        return std::clamp(v, lo, hi);
    };
    return {keep(s.x, w), keep(s.y, h)};
}

void Autoplay::skipReached(eng::World& world, eng::Vec2 pos, const BotRoute& route) {
    for (int i = static_cast<int>(route.points.size()) - 1; i >= next_; --i) {
        if (length(route.points[i] - pos) < settings_.reachRadius) {
            // A key left lying on a spot passed by (a flight that overshot it) or on the spot
            // the ball rests beside (short of touching it) is still wanted: the gates ahead
            // ask for it.
            for (int j = next_; j <= i; ++j) {
                if (keyLiesAt(world, route.points[j])) {
                    next_ = j;
                    return;
                }
            }
            next_ = i + 1;
            return;
        }
    }
}

void Autoplay::rejoinRoute(eng::World& world, eng::Vec2 pos, const BotRoute& route) {
    // Knocked off the route (a flight far past its spot, down a drop it cannot climb back up)
    // the bot would keep aiming at a spot it cannot reach. After a few tries that got no
    // nearer, it goes on from where the ball is, as a person would: to the spot before or one
    // of the next two when that is nearer. Spots ahead are taken only when no key is left
    // lying on the ones passed over.
    constexpr int kTriesBeforeRejoining = 4;
    const int last = static_cast<int>(route.points.size()) - 1;
    if (next_ > last || next_ >= static_cast<int>(tried_.size())) return;
    SpotTries& stuck = tried_[next_];
    if (stuck.launches < kTriesBeforeRejoining) return;
    auto distance = [&](int i) { return length(route.points[i] - pos); };
    int best = next_;
    for (int j = std::max(0, next_ - 1); j <= std::min(last, next_ + 2); ++j) {
        if (j == next_ || distance(j) < settings_.reachRadius) continue;
        // Back to the spot before when it is nearer (the ball rolled back off a rock it had
        // climbed); on to one ahead only when it is much nearer.
        if (distance(j) > (j < next_ ? 1.f : 0.5f) * distance(best)) continue;
        bool keyLeft = false;
        for (int k = next_; k < j && !keyLeft; ++k) keyLeft = keyLiesAt(world, route.points[k]);
        if (!keyLeft) best = j;
    }
    if (best == next_) return;
    eng::log::debug("autoplay: off the route, goes on to spot " + std::to_string(best) +
                    " instead of " + std::to_string(next_));
    stuck.launches = 0;  // fresh tries when the route brings the ball back to it
    next_ = best;
}

bool Autoplay::keyLiesAt(eng::World& world, eng::Vec2 spot) const {
    return keyNear(world, spot).has_value();
}

std::optional<eng::Vec2> Autoplay::keyNear(eng::World& world, eng::Vec2 spot) const {
    for (const auto& key : world.findWithTag("Key")) {
        if (!key || !key->activeInHierarchy()) continue;
        const eng::Vec2 at = flat(key->transform.position());
        if (length(at - spot) < settings_.reachRadius * 2) return at;
    }
    return std::nullopt;
}

void Autoplay::press(eng::World& world, eng::Vec2 at) {
    world.input().pointerDown(at);
    if (onPointer) onPointer(eng::PointerEvent::Kind::Down, at);
}

void Autoplay::drag(eng::World& world, eng::Vec2 to) {
    world.input().pointerMove(to);
    if (onPointer) onPointer(eng::PointerEvent::Kind::Move, to);
}

void Autoplay::release(eng::World& world) {
    world.input().pointerUp();
    if (onPointer) onPointer(eng::PointerEvent::Kind::Up, {});
}

bool Autoplay::isBrakePoint(const BotRoute& route, int index) const {
    for (int b : route.brakeAt)
        if (b == index) return true;
    return false;
}

}  // namespace chargeball
