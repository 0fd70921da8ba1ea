#include "player/aim_guide.h"

#include <algorithm>
#include <cmath>

#include "core/saved_ranges.h"
#include "core/scene_names.h"
#include "core/stage_manager.h"
#include "engine/physics/physics_system.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/world.h"
#include "engine/time/clock.h"
#include "player/move_controller.h"

namespace {

// The ball resting on the ground touches it: the test circle is a little smaller than the ball,
// so a launch from the floor is not stopped where it starts.
constexpr float kTouchShare = 0.8f;
constexpr float kFirstDotAlpha = 0.95f, kLastDotAlpha = 0.35f;
// The edge marker sits this far inside the screen's edge, world units.
constexpr float kEdgeInset = 0.6f;

}  // namespace

FlightPreview PreviewFlight(eng::Vec2 from, const LaunchPreviewModel& model,
                            const std::function<bool(eng::Vec2)>& solidAt,
                            const std::function<PreviewZones(eng::Vec2)>& zonesAt) {
    FlightPreview out;
    const float dt = model.step;
    const float mass = std::max(0.001f, model.mass);
    const float damping = 1.f / (1.f + dt * std::max(0.f, model.linearDamping));
    // The release frame's charging step: the ball sinks (or rests) as it did the step before.
    eng::Vec2 v = model.sinkVelocity;
    eng::Vec2 p = from + v * dt;
    PreviewZones zones = zonesAt ? zonesAt(p) : PreviewZones{};
    // The sea's push of that step's report, with the launch, acts over the first flight step.
    eng::Vec2 force = model.push;
    if (zones.sea) force = force + model.buoyancy - v * model.seaDrag;
    for (int i = 0; i < model.steps; ++i) {
        const float scale = model.gravityScale * (zones.space ? model.spaceGravityRate : 1.f);
        v = v + (model.gravity * scale + force * (1.f / mass)) * dt;
        v = v * damping;
        p = p + v * dt;
        if (solidAt && solidAt(p)) {
            out.blocked = true;
            break;
        }
        out.points.push_back(p);
        // The reports after the step: a stay in the sea pushes the next step.
        const PreviewZones now = zonesAt ? zonesAt(p) : PreviewZones{};
        force = zones.sea && now.sea ? model.buoyancy - v * model.seaDrag : eng::Vec2{};
        zones = now;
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
    eng::PhysicsSystem& system = eng::PhysicsSystem::of(eng::world());
    eng::phys::PhysicsWorld& physics = system.physics();
    LaunchPreviewModel model;
    model.step = eng::Time::kFixedStep;
    model.steps = std::max(lookAheadSteps, stepsPerDot * static_cast<int>(dots.size()));
    model.gravity = physics.gravity();
    model.gravityScale = mc.gravity;
    model.spaceGravityRate = mc.spaceGravityRate;
    model.mass = body ? body->mass : 1.f;
    model.linearDamping = body ? body->linearDrag : 0.f;
    model.buoyancy = mc.furyoku.xy();
    model.seaDrag = mc.seaForceRate;
    model.sinkVelocity = mc.ChargeSinkVelocity();
    model.push = mc.moveDirection.xy() * mc.speed;
    const eng::Vec3 at = mc.transform().position();
    const uint32_t own = body ? body->bodyId() : 0;
    const float touchRadius = ballRadius * kTouchShare;
    const float radius = ballRadius;
    return PreviewFlight(
        {at.x, at.y}, model,
        [&](eng::Vec2 p) { return physics.circleTouchesSolid(p, touchRadius, own); },
        [&](eng::Vec2 p) {
            PreviewZones zones;
            for (uint32_t shape : physics.triggersTouching(p, radius)) {
                auto object = system.objectOf(shape);
                if (!object) continue;
                zones.sea = zones.sea || object->compareTag(names::tag::Sea);
                zones.space = zones.space || object->compareTag(names::tag::Space);
            }
            return zones;
        });
}

void AimGuide::lateUpdate() {
    const MoveController* mc = moveController.get();
    const bool aiming = enabled_ && mc && mc->isCharging && mc->speed > 0 &&
                        mc->moveDirection.length() > 0.1f && StageManager::Instance()->isPlayable;
    if (!aiming) {
        if (shown_) HideDots();
        return;
    }
    const FlightPreview flight = Preview();
    const size_t count = dots.size();
    for (size_t i = 0; i < count; ++i) {
        eng::GameObject* dot = dots[i].get();
        if (!dot) continue;
        const size_t index = (i + 1) * static_cast<size_t>(stepsPerDot) - 1;
        if (index >= flight.points.size()) {
            dot->setActive(false);
            continue;
        }
        dot->setActive(true);
        dot->transform.setPosition({flight.points[index].x, flight.points[index].y, 0});
        // Fainter further out: the near part of the flight is the part to judge.
        if (auto sprite = dot->getComponent<eng::SpriteRenderer>().quiet(true)) {
            const float t = count > 1 ? static_cast<float>(i) / static_cast<float>(count - 1) : 0;
            sprite->color.a = kFirstDotAlpha + (kLastDotAlpha - kFirstDotAlpha) * t;
        }
    }
    ShowMarks(flight);
    shown_ = true;
}

// The landing mark where the flight first touches something on screen; otherwise, where the
// flight leaves the screen first, the edge marker pointing the way it goes.
void AimGuide::ShowMarks(const FlightPreview& flight) {
    eng::GameObject* landing = landingMark.get();
    eng::GameObject* edge = edgeMark.get();
    auto camera = eng::world().findObjectOfType<eng::Camera>();
    bool onScreenLanding = flight.blocked;
    int leaves = -1;  // the first point off the screen
    if (camera && !flight.points.empty()) {
        const eng::Vec3 c = camera->transform().position();
        const float halfW = camera->halfViewWidth(), halfH = camera->orthographicSize;
        for (size_t i = 0; i < flight.points.size(); ++i) {
            const eng::Vec2 p = flight.points[i];
            if (std::fabs(p.x - c.x) > halfW || std::fabs(p.y - c.y) > halfH) {
                leaves = static_cast<int>(i);
                break;
            }
        }
        if (leaves >= 0) onScreenLanding = false;
        if (edge) edge->setActive(leaves >= 0);
        if (edge && leaves >= 0) {
            const eng::Vec2 p = flight.points[static_cast<size_t>(leaves)];
            const eng::Vec2 before = leaves > 0 ? flight.points[static_cast<size_t>(leaves - 1)]
                                                : moveController->transform().position().xy();
            const float x = std::clamp(p.x, c.x - halfW + kEdgeInset, c.x + halfW - kEdgeInset);
            const float y = std::clamp(p.y, c.y - halfH + kEdgeInset, c.y + halfH - kEdgeInset);
            edge->transform.setPosition({x, y, 0});
            // The picture points along its own +y axis.
            const float angle = std::atan2(p.y - before.y, p.x - before.x) * 57.29578f - 90;
            edge->transform.setLocalEulerAngles({0, 0, angle});
        }
    } else if (edge) {
        edge->setActive(false);
    }
    if (landing) {
        landing->setActive(onScreenLanding);
        if (onScreenLanding) {
            // A lip touched at once: the mark shows it at the ball.
            const eng::Vec2 p = flight.points.empty() ? moveController->transform().position().xy()
                                                      : flight.points.back();
            landing->transform.setPosition({p.x, p.y, 0});
        }
    }
}

void AimGuide::HideDots() {
    for (const auto& dot : dots)
        if (eng::GameObject* d = dot.get()) d->setActive(false);
    if (eng::GameObject* m = landingMark.get()) m->setActive(false);
    if (eng::GameObject* m = edgeMark.get()) m->setActive(false);
    shown_ = false;
}

ENG_REGISTER(AimGuide, t) {
    t.field("moveController", &AimGuide::moveController)
        .field("dots", &AimGuide::dots)
        .field("landingMark", &AimGuide::landingMark)
        .field("edgeMark", &AimGuide::edgeMark)
        .field("stepsPerDot", &AimGuide::stepsPerDot)
        .field("lookAheadSteps", &AimGuide::lookAheadSteps)
        .field("ballRadius", &AimGuide::ballRadius)
        .field("settingKey", &AimGuide::settingKey);
}
