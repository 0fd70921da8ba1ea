/*
 * Predicts the flight of a launch and lays dots along it. lateUpdate() checks that a launch is
 * being charged, asks Preview() for the path and places a dot at every `stepsPerDot`-th point,
 * hiding those past its end. Preview() turns the controller's live values into a
 * LaunchPreviewModel, and PreviewFlight() steps that model without moving the real ball. The
 * setting is read once, in start().
 */
#include "player/aim_guide.h"

#include <algorithm>

#include "core/saved_ranges.h"
#include "core/stage_manager.h"
#include "engine/physics/physics_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/world.h"
#include "engine/time/clock.h"
#include "player/move_controller.h"

namespace {

constexpr float kWorldGravity = 9.81f;  // the physics world's pull, units/s² downward
// The ball resting on the ground touches it: the test circle is a little smaller than the ball,
// so a launch from the floor is not stopped where it starts.
constexpr float kTouchShare = 0.8f;
constexpr float kFirstDotAlpha = 0.95f, kLastDotAlpha = 0.25f;

}  // namespace

FlightPreview PreviewFlight(eng::Vec2 from, const LaunchPreviewModel& model,
                            const std::function<bool(eng::Vec2)>& solidAt) {
    FlightPreview out;
    const float dt = model.step;
    // The release frame's physics runs once more with the charging sink before the push.
    eng::Vec2 v = model.chargeVelocity;
    v.y -= model.chargeGravity * dt;
    eng::Vec2 p = from + v * dt;
    // Added after the sinking step has moved the point, so the push first shows in the loop's
    // first step.
    v = v + model.push;
    for (int i = 0; i < model.steps; ++i) {
        // Velocity changes before position, and the order affects the arc: from (5, 0) with a pull
        // of 9.81 and a step of 0.02, the first step moves the point by 0.1 across and about
        // 0.0039 down.
        v.y -= model.flightGravity * dt;
        p = p + v * dt;
        // The touching point is left out, so `points` can be shorter than `steps`, even empty.
        // Without a `solidAt` the path runs its full length.
        if (solidAt && solidAt(p)) {
            out.blocked = true;
            break;
        }
        out.points.push_back(p);
    }
    return out;
}

void AimGuide::start() {
    enabled_ = saved::readSwitch(eng::store(), settingKey);
    HideDots();
}

FlightPreview AimGuide::Preview() const {
    const MoveController& mc = *moveController;
    const eng::Rigidbody2D* body = mc.rigidbody.get();
    // The floor keeps the division for the push below from dividing by zero.
    const float mass = body ? std::max(0.001f, body->mass) : 1.f;
    LaunchPreviewModel model;
    model.step = eng::Time::kFixedStep;
    // Just enough steps for the last dot: 12 dots at 4 steps each need 48, and the last dot uses
    // point 47.
    model.steps = stepsPerDot * static_cast<int>(dots.size());
    if (mc.inSpace) {
        model.flightGravity = kWorldGravity * mc.gravity * mc.spaceGravityRate;
    } else {
        model.chargeVelocity = {0, -mc.gravity_inCharge};
        model.chargeGravity = kWorldGravity * mc.gravity_inCharge;
        model.flightGravity = kWorldGravity * mc.gravity;
    }
    model.push = mc.moveDirection.xy() * (mc.speed * model.step / mass);
    const eng::Vec3 at = mc.transform().position();
    eng::phys::PhysicsWorld& physics = eng::PhysicsSystem::of(eng::world()).physics();
    const uint32_t own = body ? body->bodyId() : 0;
    const float radius = ballRadius * kTouchShare;
    return PreviewFlight({at.x, at.y}, model,
                         [&](eng::Vec2 p) { return physics.circleTouchesSolid(p, radius, own); });
}

void AimGuide::lateUpdate() {
    const MoveController* mc = moveController.get();
    const bool aiming = enabled_ && mc && mc->isCharging && mc->speed > 0 &&
                        mc->moveDirection.length() > 0.1f && StageManager::Instance()->isPlayable;
    if (!aiming) {
        // Hides the dots once when aiming ends, not on every idle frame.
        if (shown_) HideDots();
        return;
    }
    const FlightPreview flight = Preview();
    const size_t count = dots.size();
    for (size_t i = 0; i < count; ++i) {
        eng::GameObject* dot = dots[i].get();
        if (!dot) continue;
        // With 4 steps per dot, the first dot takes point 3 and the second point 7, the ends of
        // the 4th and 8th steps.
        const size_t index = (i + 1) * static_cast<size_t>(stepsPerDot) - 1;
        if (index >= flight.points.size()) {
            dot->setActive(false);
            continue;
        }
        dot->setActive(true);
        dot->transform.setPosition({flight.points[index].x, flight.points[index].y, 0});
        // Fainter further out: the near part of the flight is the part to judge.
        if (auto sprite = dot->getComponent<eng::SpriteRenderer>().quiet(true)) {
            // A single dot would divide by zero, so it takes the nearest dot's alpha. Five dots
            // get 0.95, 0.775, 0.6, 0.425 and 0.25.
            const float t = count > 1 ? static_cast<float>(i) / static_cast<float>(count - 1) : 0;
            sprite->color.a = kFirstDotAlpha + (kLastDotAlpha - kFirstDotAlpha) * t;
        }
    }
    shown_ = true;
}

void AimGuide::HideDots() {
    for (const auto& dot : dots)
        if (eng::GameObject* d = dot.get()) d->setActive(false);
    shown_ = false;
}

ENG_REGISTER(AimGuide, t) {
    t.field("moveController", &AimGuide::moveController)
        .field("dots", &AimGuide::dots)
        .field("stepsPerDot", &AimGuide::stepsPerDot)
        .field("ballRadius", &AimGuide::ballRadius)
        .field("settingKey", &AimGuide::settingKey);
}
