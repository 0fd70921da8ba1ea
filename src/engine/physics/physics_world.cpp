// The physics world: creating and destroying bodies and shapes, stepping, and queries. Body
// state (velocities, mass, type...) lives in physics_body_state.cpp.
#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/base/log.h"
#include "engine/physics/internal/physics_world_impl.h"

namespace eng::phys {
namespace {

// Passes of the contact solver per step: more make stacks and joints firmer but cost time.
constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;

// A single NaN or infinity handed to the library would spread to whatever the body touches, so
// vectors are tested at the entrance.
bool finite(Vec2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

// Damping, friction and bounciness below zero, or not numbers at all, make no sense; zero is the
// fallback.
float nonNegative(float v) {
    // Callers compare the result with the input to learn whether it was replaced: -0.2 becomes 0,
    // which differs, so they log it. NaN differs from everything, so it is noticed too.
    return std::isfinite(v) && v > 0 ? v : 0;
}

// Collects the shapes whose pieces hold a point.
class PointQuery final : public b2QueryCallback {
  public:
    explicit PointQuery(b2Vec2 point) : point_(point) {}
    // The library offers fixtures whose bounding boxes overlap the query box, so the exact test is
    // made here. A shape of several pieces can be found once per piece; shapesAt removes the
    // repeats.
    bool ReportFixture(b2Fixture* fixture) override {
        if (fixture->TestPoint(point_)) {
            found.push_back(static_cast<ShapeId>(fixture->GetUserData().pointer));
        }
        return true;
    }
    std::vector<ShapeId> found;

  private:
    b2Vec2 point_;
};

// Stops at the first solid fixture, of a body other than the ignored one, that a circle overlaps.
class CircleQuery final : public b2QueryCallback {
  public:
    // Only a reference to the circle is kept, so the circle must outlive the query.
    CircleQuery(const b2CircleShape& circle, const b2Body* ignore)
        : circle_(circle), ignore_(ignore) {}
    bool ReportFixture(b2Fixture* fixture) override {
        if (fixture->IsSensor() || fixture->GetBody() == ignore_ ||
            !fixture->GetBody()->IsEnabled())
            return true;
        const b2Shape* shape = fixture->GetShape();
        // A shape can have several children, such as the edges of a chain, and each has to be
        // tested.
        for (int child = 0; child < shape->GetChildCount(); ++child) {
            // The circle's centre is already in world coordinates, hence the identity transform
            // for it.
            if (b2TestOverlap(shape, child, &circle_, 0, fixture->GetBody()->GetTransform(),
                              b2Transform(b2Vec2_zero, b2Rot(0)))) {
                found = true;
                // Returning false ends the whole query: one hit is enough for a yes.
                return false;
            }
        }
        return true;
    }
    bool found = false;

  private:
    const b2CircleShape& circle_;
    const b2Body* ignore_;
};

// Collects the enabled triggers a circle overlaps, tested as the library tests a trigger's
// overlap with a body's shape.
class TriggerQuery final : public b2QueryCallback {
  public:
    explicit TriggerQuery(const b2CircleShape& circle) : circle_(circle) {}
    bool ReportFixture(b2Fixture* fixture) override {
        if (!fixture->IsSensor() || !fixture->GetBody()->IsEnabled()) return true;
        const b2Shape* shape = fixture->GetShape();
        for (int child = 0; child < shape->GetChildCount(); ++child) {
            if (b2TestOverlap(shape, child, &circle_, 0, fixture->GetBody()->GetTransform(),
                              b2Transform(b2Vec2_zero, b2Rot(0)))) {
                found.push_back(static_cast<ShapeId>(fixture->GetUserData().pointer));
                // Leaves only the loop over children, so a fixture is added once; the query itself
                // goes on to find further triggers.
                break;
            }
        }
        return true;
    }
    std::vector<ShapeId> found;

  private:
    const b2CircleShape& circle_;
};

}  // namespace

PhysicsWorld::PhysicsWorld(Vec2 gravity) {
    // There is no earlier gravity to fall back on here, so a default is used; setGravity instead
    // keeps the value in force.
    if (!finite(gravity)) {
        log::error("physics: gravity must be finite; using (0, -9.81)");
        gravity = {0, -9.81f};
    }
    impl_ = std::make_unique<Impl>(gravity);
}

PhysicsWorld::~PhysicsWorld() = default;

// Bad values are replaced and logged rather than refused, so the caller still gets a body. The id
// is also stored in the library body, which leads from there back to the record.
BodyId PhysicsWorld::createBody(const BodyDef& def) {
    b2BodyDef bd;
    bd.type = libType(def.type);
    // Position and angle stand or fall together: a good position with a NaN angle also ends at the
    // origin with angle zero.
    if (finite(def.position) && std::isfinite(def.angle)) {
        bd.position = toLib(def.position);
        bd.angle = def.angle;
    } else {
        log::error("physics: createBody: position and angle must be finite; using the origin");
    }
    bd.gravityScale = std::isfinite(def.gravityScale) ? def.gravityScale : 1;
    bd.linearDamping = nonNegative(def.linearDamping);
    bd.angularDamping = nonNegative(def.angularDamping);
    if (bd.gravityScale != def.gravityScale || bd.linearDamping != def.linearDamping ||
        bd.angularDamping != def.angularDamping) {
        log::error("physics: createBody: gravity scale must be finite and damping zero or more");
    }
    bd.fixedRotation = def.fixedRotation;
    bd.bullet = def.bullet;

    BodyId id = impl_->nextBody++;
    bd.userData.pointer = id;
    BodyRecord record;
    record.user = def.user;
    record.mass = def.mass;
    // Infinite, NaN, zero and negative masses all end here.
    if (!(std::isfinite(def.mass) && def.mass > 0)) {
        log::error("physics: createBody: mass must be positive; using 1");
        record.mass = 1;
    }
    record.body = impl_->world.CreateBody(&bd);
    // The record goes into the map before applyMass, which then works on the stored copy rather
    // than the moved-from local.
    BodyRecord& body = impl_->bodies.emplace(id, std::move(record)).first->second;
    impl_->applyMass(body);
    return id;
}

void PhysicsWorld::destroyBody(BodyId id) {
    if (id == 0) return;
    BodyRecord* body = impl_->findBody(id, "destroyBody");
    if (!body) return;
    // Overlaps are ended while the body's shapes and fixtures still exist; after the lines below
    // there would be nothing left to tell them from.
    impl_->leaveOverlaps(*body);
    for (ShapeId shape : body->shapes) impl_->shapes.erase(shape);
    impl_->world.DestroyBody(body->body);  // its fixtures and contacts go with it
    // Erased last, because body points into this map and is read by the lines above.
    impl_->bodies.erase(id);
}

// Returns 0 when the body is unknown or no piece of the shape is usable. Bad friction or
// bounciness does not refuse the shape; it only becomes 0.
ShapeId PhysicsWorld::addShape(BodyId bodyId, const ShapeDef& def) {
    BodyRecord* body = impl_->findBody(bodyId, "addShape");
    if (!body) return 0;
    // Geometry is built in the library's metres; the slop is its length tolerance.
    ShapeGeometry geometry = buildShapeGeometry(def, kMetresPerUnit, b2_linearSlop);
    if (geometry.pieces.empty()) {
        std::string reason = geometry.error.empty() ? "shape has no usable part" : geometry.error;
        log::error("physics: addShape on body " + std::to_string(bodyId) + ": " + reason);
        return 0;
    }
    ShapeRecord record;
    record.body = bodyId;
    record.enabled = def.enabled;
    record.trigger = def.trigger;
    record.friction = nonNegative(def.friction);
    record.bounciness = nonNegative(def.bounciness);
    if (record.friction != def.friction || record.bounciness != def.bounciness) {
        log::error("physics: addShape: friction and bounciness must be zero or more; using 0");
    }
    record.user = def.user;
    record.pieces = std::move(geometry.pieces);

    ShapeId id = impl_->nextShape++;
    ShapeRecord& shape = impl_->shapes.emplace(id, std::move(record)).first->second;
    // Listed on the body even when disabled, so destroyBody also removes shapes that have no
    // fixtures.
    body->shapes.push_back(id);
    // A disabled shape keeps its pieces in the record, from which setShapeEnabled can make the
    // fixtures later.
    if (shape.enabled) {
        impl_->createFixtures(id, shape);
        // The library works out mass from fixtures when they change, while a body here has the
        // mass it was given, so applyMass follows each such change.
        impl_->applyMass(*body);
        // Sleeping bodies would not react to the new shape until something woke them.
        impl_->wakeAround(body->body);
    }
    return id;
}

void PhysicsWorld::removeShape(ShapeId id) {
    if (id == 0) return;
    ShapeRecord* shape = impl_->findShape(id, "removeShape");
    if (!shape) return;
    // Leave reports are made before the fixtures go.
    impl_->contacts.leaveAll(id);
    impl_->destroyFixtures(*shape);
    // at() relies on each shape record having a living body, which holds because destroyBody
    // erases a body's shapes along with it.
    BodyRecord& body = impl_->bodies.at(shape->body);
    std::erase(body.shapes, id);
    impl_->shapes.erase(id);
    impl_->applyMass(body);
}

void PhysicsWorld::setShapeEnabled(ShapeId id, bool enabled) {
    ShapeRecord* shape = impl_->findShape(id, "setShapeEnabled");
    // Setting the state it already has does nothing, so no contacts are ended or begun needlessly.
    if (!shape || shape->enabled == enabled) return;
    shape->enabled = enabled;
    BodyRecord& body = impl_->bodies.at(shape->body);
    if (enabled) {
        impl_->createFixtures(id, *shape);
    } else {
        impl_->contacts.leaveAll(id);
        impl_->destroyFixtures(*shape);  // the library wakes what rested on it
    }
    impl_->applyMass(body);
    impl_->wakeAround(body.body);
}

// The library keeps a contact going when a fixture turns sensor, so the fixtures are rebuilt:
// old overlaps end now, and the shape meets its neighbours afresh in the next step.
void PhysicsWorld::setShapeTrigger(ShapeId id, bool trigger) {
    ShapeRecord* shape = impl_->findShape(id, "setShapeTrigger");
    if (!shape || shape->trigger == trigger) return;
    impl_->contacts.leaveAll(id);
    shape->trigger = trigger;
    BodyRecord& body = impl_->bodies.at(shape->body);
    // A disabled shape has no fixtures to rebuild; the new flag waits in its record until the
    // shape is enabled.
    if (!shape->fixtures.empty()) {
        impl_->destroyFixtures(*shape);
        impl_->createFixtures(id, *shape);
    }
    impl_->applyMass(body);
    impl_->wakeAround(body.body);
}

void PhysicsWorld::setBodyEnabled(BodyId id, bool enabled) {
    BodyRecord* body = impl_->findBody(id, "setBodyEnabled");
    if (!body || body->body->IsEnabled() == enabled) return;
    // Has to come before SetEnabled, so that the overlaps are ended while the body still takes
    // part in the simulation.
    if (!enabled) impl_->leaveOverlaps(*body);
    body->body->SetEnabled(enabled);
    impl_->wakeAround(body->body);
}

// Unlike the calls that change a shape, this stays silent about an unknown id and gives 0.
// PhysicsSystem uses that to test whether a shape still belongs to a body.
BodyId PhysicsWorld::bodyOf(ShapeId id) const {
    auto shape = impl_->shapes.find(id);
    return shape == impl_->shapes.end() ? 0 : shape->second.body;
}

void PhysicsWorld::setGravity(Vec2 gravity) {
    if (!finite(gravity)) {
        log::error("physics: setGravity: gravity must be finite");
        return;
    }
    impl_->world.SetGravity(toLib(gravity));
    // Sleeping bodies are skipped by the solver and would hang where they are under the new
    // gravity.
    impl_->wakeAll();
}

void PhysicsWorld::step(float dt) {
    // Written as a negated condition so that NaN is refused along with zero, negative and infinite
    // times. Nothing is simulated then, and contact tracking is not started.
    if (!(std::isfinite(dt) && dt > 0)) {
        char text[64];
        std::snprintf(text, sizeof text, "physics: step needs a positive time, got %g", dt);
        log::error(text);
        return;
    }
    impl_->contacts.beginStep();
    // The flag covers Collide as well as Step, since the library can call contact listeners from
    // both. finishStep runs only after both are done.
    impl_->stepping = true;
    impl_->world.Step(dt, kVelocityIterations, kPositionIterations);
    // The library works out which shapes touch at the start of its next step, from where this
    // step left them. Working it out now makes this step's reports tell what touches after it:
    // a fast ball's sensor meets a block in the step it reaches it, so the block can break
    // before the ball itself would bounce off it in the next step.
    const_cast<b2ContactManager&>(impl_->world.GetContactManager()).Collide();
    impl_->stepping = false;
    impl_->contacts.finishStep();
}

std::vector<ContactEvent> PhysicsWorld::takeEvents() {
    return impl_->contacts.takeEvents();
}

std::vector<ShapeId> PhysicsWorld::shapesAt(Vec2 point) const {
    if (!finite(point)) return {};
    b2Vec2 at = toLib(point);
    PointQuery query(at);
    b2AABB box;
    // The query needs a box, so the point gets a tiny margin. This only widens the candidates;
    // PointQuery still tests the exact point.
    box.lowerBound = at - b2Vec2(b2_linearSlop, b2_linearSlop);
    box.upperBound = at + b2Vec2(b2_linearSlop, b2_linearSlop);
    impl_->world.QueryAABB(&query, box);
    // unique drops only neighbouring repeats, so the sort comes first: 7, 3, 7 becomes 3, 7. It
    // also gives callers a steady order, oldest shape first.
    std::sort(query.found.begin(), query.found.end());
    query.found.erase(std::unique(query.found.begin(), query.found.end()), query.found.end());
    return query.found;
}

bool PhysicsWorld::circleTouchesSolid(Vec2 centre, float radius, BodyId ignore) const {
    // A circle without a positive, finite radius touches nothing.
    if (!finite(centre) || !std::isfinite(radius) || radius <= 0) return false;
    b2CircleShape circle;
    circle.m_p = toLib(centre);
    circle.m_radius = radius * kMetresPerUnit;
    const b2Body* ignored = nullptr;
    if (ignore != 0) {
        auto it = impl_->bodies.find(ignore);
        // An unknown id to ignore is not an error; the query then simply ignores no body.
        if (it != impl_->bodies.end()) ignored = it->second.body;
    }
    CircleQuery query(circle, ignored);
    b2AABB box;
    // The box is only a first sieve. For a circle of radius 1 at the origin, a dot at (0.9, 0.9)
    // lies inside the box but about 1.27 away, so CircleQuery tests the real shapes.
    box.lowerBound = circle.m_p - b2Vec2(circle.m_radius, circle.m_radius);
    box.upperBound = circle.m_p + b2Vec2(circle.m_radius, circle.m_radius);
    impl_->world.QueryAABB(&query, box);
    return query.found;
}

std::vector<ShapeId> PhysicsWorld::triggersTouching(Vec2 centre, float radius) const {
    if (!finite(centre) || !std::isfinite(radius) || radius <= 0) return {};
    b2CircleShape circle;
    circle.m_p = toLib(centre);
    circle.m_radius = radius * kMetresPerUnit;
    TriggerQuery query(circle);
    // The same first sieve as in circleTouchesSolid, but all hits are collected, with repeats from
    // shapes of several pieces removed below.
    b2AABB box;
    box.lowerBound = circle.m_p - b2Vec2(circle.m_radius, circle.m_radius);
    box.upperBound = circle.m_p + b2Vec2(circle.m_radius, circle.m_radius);
    impl_->world.QueryAABB(&query, box);
    std::sort(query.found.begin(), query.found.end());
    query.found.erase(std::unique(query.found.begin(), query.found.end()), query.found.end());
    return query.found;
}

Vec2 PhysicsWorld::gravity() const {
    return fromLib(impl_->world.GetGravity());
}

size_t PhysicsWorld::bodyCount() const {
    return impl_->bodies.size();
}

// Refuses while any body remains, since its owner still holds an id into the old world. Only
// gravity carries over; it must be read before the old world is released.
bool PhysicsWorld::startAfresh() {
    if (!impl_->bodies.empty()) return false;
    const Vec2 gravity = fromLib(impl_->world.GetGravity());
    impl_.reset();
    impl_ = std::make_unique<Impl>(gravity);
    return true;
}

}  // namespace eng::phys
