// The body and collider components: their fields, what content configures, and the calls the
// game makes on them; each hands its work to the world's physics system.
#include "engine/physics/body_components.h"

#include "engine/physics/physics_system.h"

ENG_ENUM(eng::BodyType, {"Dynamic", "Kinematic", "Static"});

namespace eng {

// --- Rigid body ------------------------------------------------------------------------------

void Rigidbody2D::onEnable() {
    // A component outside any world has no physics system to join, so nothing happens.
    if (World* w = world()) PhysicsSystem::of(*w).addBody(*this);
}

void Rigidbody2D::onDisable() {
    if (World* w = world()) PhysicsSystem::of(*w).removeBody(*this);
}

namespace {
// Null when the component is in no world. Callers test the body or shape id as well, since 0 means
// that nothing has been built for it yet.
phys::PhysicsWorld* physicsOf(const Component& c) {
    World* w = c.world();
    return w ? &PhysicsSystem::of(*w).physics() : nullptr;
}
}  // namespace

Vec2 Rigidbody2D::velocity() const {
    auto* p = physicsOf(*this);
    // Without a body this returns the waiting velocity, so a value given to setVelocity reads back
    // at once.
    return p && body_ ? p->velocity(body_) : pendingVelocity_;
}

void Rigidbody2D::setVelocity(Vec2 v) {
    // Without a body yet (an object not yet active) the velocity waits for it; a body's own
    // velocity goes with it, so an object made active again starts still.
    if (auto* p = physicsOf(*this); p && body_)
        p->setVelocity(body_, v);
    else
        pendingVelocity_ = v;
}

float Rigidbody2D::angularVelocity() const {
    auto* p = physicsOf(*this);
    // The simulation turns in radians per second, the game in degrees: a body turning at pi
    // radians reads as 180. Without a body the answer is 0.
    return p && body_ ? p->angularVelocity(body_) * kRad2Deg : 0;
}

void Rigidbody2D::setAngularVelocity(float degreesPerSecond) {
    // Unlike setVelocity, a call made without a body is dropped and not kept for later.
    if (auto* p = physicsOf(*this); p && body_)
        p->setAngularVelocity(body_, degreesPerSecond * kDeg2Rad);
}

void Rigidbody2D::addForce(Vec2 force) {
    // A force is not stored either: with no body to act on, it is lost.
    if (auto* p = physicsOf(*this); p && body_) p->addForce(body_, force);
}

void Rigidbody2D::setBodyType(BodyType type) {
    // Assigning the public field runs no code, so the setter also tells an existing body. The
    // field changes even when there is no body. The three setters below follow the same pattern.
    bodyType = type;
    if (auto* p = physicsOf(*this); p && body_) p->setType(body_, toPhys(type));
}

void Rigidbody2D::setGravityScale(float scale) {
    gravityScale = scale;
    if (auto* p = physicsOf(*this); p && body_) p->setGravityScale(body_, scale);
}

void Rigidbody2D::setMass(float m) {
    mass = m;
    if (auto* p = physicsOf(*this); p && body_) p->setMass(body_, m);
}

void Rigidbody2D::setFreezeRotation(bool on) {
    freezeRotation = on;
    if (auto* p = physicsOf(*this); p && body_) p->setFixedRotation(body_, on);
}

void Rigidbody2D::movePosition(Vec2 position) {
    Vec3 old = transform().position();
    // Only x and y are given, so the object keeps its depth: moving to (1, 2) from z 5 ends at (1,
    // 2, 5).
    transform().setPosition({position.x, position.y, old.z});
}

// --- Colliders -------------------------------------------------------------------------------

void Collider2D::onEnable() {
    if (World* w = world()) PhysicsSystem::of(*w).addCollider(*this);
}

void Collider2D::onDisable() {
    if (World* w = world()) PhysicsSystem::of(*w).removeCollider(*this);
}

void Collider2D::setTrigger(bool on) {
    isTrigger = on;
    if (auto* p = physicsOf(*this); p && shape_) p->setShapeTrigger(shape_, on);
}

// Searches from the collider's own object upwards, so the nearest usable body wins.
Rigidbody2D* Collider2D::attachedRigidbody() const {
    for (GameObject* o = gameObject(); o; o = o->parent()) {
        // An inactive object ends the search with no body; it is not stepped over to reach a
        // higher one.
        if (!o->activeInHierarchy()) return nullptr;
        // A body that is disabled or waiting to be destroyed is passed over, and the search goes
        // on, so the collider can belong to a body further up.
        for (const auto& c : o->components())
            if (auto* rb = dynamic_cast<Rigidbody2D*>(c.get());
                rb && rb->enabled() && !rb->destroyRequested())
                return rb;
    }
    return nullptr;
}

// Fills in just the kind and the fields this kind uses; the rest of `out` stays as the caller left
// it. The size is handed over unscaled.
bool BoxCollider2D::geometry(ShapeGeometry& out) const {
    out.kind = ShapeGeometry::Kind::Box;
    out.size = size;
    return true;
}

bool CircleCollider2D::geometry(ShapeGeometry& out) const {
    out.kind = ShapeGeometry::Kind::Circle;
    out.radius = radius;
    return true;
}

bool PolygonCollider2D::geometry(ShapeGeometry& out) const {
    out.kind = ShapeGeometry::Kind::Polygon;
    out.points = points;
    // Fewer than three points enclose no area. The points are copied even then, so the caller must
    // go by the result.
    return points.size() >= 3;
}

bool EdgeCollider2D::geometry(ShapeGeometry& out) const {
    out.kind = ShapeGeometry::Kind::Chain;
    out.points = points;
    out.loop = loop;
    // Two points make the smallest chain, a single segment.
    return points.size() >= 2;
}

// --- Registration ----------------------------------------------------------------------------

ENG_REGISTER(Rigidbody2D, t) {
    // Just the settings are registered; the body id and the waiting velocity are run-time state
    // and stay out.
    t.field("bodyType", &Rigidbody2D::bodyType)
        .field("mass", &Rigidbody2D::mass)
        .field("gravityScale", &Rigidbody2D::gravityScale)
        .field("linearDrag", &Rigidbody2D::linearDrag)
        .field("angularDrag", &Rigidbody2D::angularDrag)
        .field("freezeRotation", &Rigidbody2D::freezeRotation)
        .field("continuous", &Rigidbody2D::continuous);
}

// A template because each collider type has its own TypeBuilder type. A new field shared by all
// colliders is added here once.
template <class T>
void colliderFields(TypeBuilder<T>& t) {
    t.field("isTrigger", &T::isTrigger)
        .field("offset", &T::offset)
        .field("friction", &T::friction)
        .field("bounciness", &T::bounciness);
}

ENG_REGISTER(BoxCollider2D, t) {
    colliderFields(t);
    t.field("size", &BoxCollider2D::size);
}
ENG_REGISTER(CircleCollider2D, t) {
    colliderFields(t);
    t.field("radius", &CircleCollider2D::radius);
}
ENG_REGISTER(PolygonCollider2D, t) {
    colliderFields(t);
    t.field("points", &PolygonCollider2D::points);
}
ENG_REGISTER(EdgeCollider2D, t) {
    colliderFields(t);
    t.field("points", &EdgeCollider2D::points).field("loop", &EdgeCollider2D::loop);
}

}  // namespace eng
