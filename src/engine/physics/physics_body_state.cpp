// Reading and changing a body's state: type, mass, gravity scale, damping, velocities, forces
// and transform, all converted between world units and the library's lengths.
#include <cmath>
#include <string>

#include "engine/base/log.h"
#include "engine/physics/internal/physics_world_impl.h"
#include "engine/physics/physics_world.h"

namespace eng::phys {
namespace {

// NaN and infinity in either component fail the test, so a vector is taken or refused as a whole.
bool finite(Vec2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

// Hands the verdict back, so a setter can check and report in one condition. Callers test the body
// first with &&, so an unknown id never gets as far as this message.
bool acceptable(bool ok, std::string_view action) {
    if (!ok) log::error("physics: " + std::string(action) + ": value must be a finite number");
    return ok;
}

}  // namespace

// The library ends the body's contacts inside SetType; the tracker queues their exits at once.
void PhysicsWorld::setType(BodyId id, BodyType type) {
    BodyRecord* body = impl_->findBody(id, "setType");
    // An equal type returns before SetType, so repeated calls neither end contacts nor wake
    // anything.
    if (!body || body->body->GetType() == libType(type)) return;
    body->body->SetType(libType(type));
    // SetType makes the library work the mass out again from its fixtures, so the mass in the
    // record has to be put back.
    impl_->applyMass(*body);
    impl_->wakeAround(body->body);
}

BodyType PhysicsWorld::type(BodyId id) const {
    BodyRecord* body = impl_->findBody(id, "type");
    // An unknown id reads as Static, so a caller cannot tell it from a real static body by the
    // answer alone.
    return body ? fromLib(body->body->GetType()) : BodyType::Static;
}

void PhysicsWorld::setMass(BodyId id, float mass) {
    BodyRecord* body = impl_->findBody(id, "setMass");
    if (!body) return;
    if (!(std::isfinite(mass) && mass > 0)) {
        log::error("physics: setMass: mass must be positive, got " + std::to_string(mass));
        return;
    }
    // The record is written first because applyMass works from it, now and again after later
    // changes of shape or type.
    body->mass = mass;
    impl_->applyMass(*body);
    body->body->SetAwake(true);
}

void PhysicsWorld::setGravityScale(BodyId id, float scale) {
    BodyRecord* body = impl_->findBody(id, "setGravityScale");
    if (body && acceptable(std::isfinite(scale), "setGravityScale")) {
        body->body->SetGravityScale(scale);
        // Changing the scale does not wake a body in the library; one asleep in mid-air at scale 0
        // would stay there after a change to 1.
        body->body->SetAwake(true);
    }
}

float PhysicsWorld::gravityScale(BodyId id) const {
    BodyRecord* body = impl_->findBody(id, "gravityScale");
    return body ? body->body->GetGravityScale() : 0;
}

void PhysicsWorld::setDamping(BodyId id, float linear, float angular) {
    BodyRecord* body = impl_->findBody(id, "setDamping");
    if (!body) return;
    // Both values are checked before either is set, so one bad value leaves the two dampings as
    // they were.
    if (!(std::isfinite(linear) && std::isfinite(angular) && linear >= 0 && angular >= 0)) {
        log::error("physics: setDamping: damping must be zero or more");
        return;
    }
    body->body->SetLinearDamping(linear);
    body->body->SetAngularDamping(angular);
    body->body->SetAwake(true);
}

// The library recomputes mass from density here; the set mass goes straight back.
void PhysicsWorld::setFixedRotation(BodyId id, bool fixed) {
    BodyRecord* body = impl_->findBody(id, "setFixedRotation");
    if (!body) return;
    body->body->SetFixedRotation(fixed);
    impl_->applyMass(*body);
}

Vec2 PhysicsWorld::velocity(BodyId id) const {
    BodyRecord* body = impl_->findBody(id, "velocity");
    return body ? fromLib(body->body->GetLinearVelocity()) : Vec2{};
}

void PhysicsWorld::setVelocity(BodyId id, Vec2 velocity) {
    BodyRecord* body = impl_->findBody(id, "setVelocity");
    if (body && acceptable(finite(velocity), "setVelocity")) {
        // The library ignores this for static bodies, and wakes a sleeping body only when the new
        // velocity is not zero.
        body->body->SetLinearVelocity(toLib(velocity));
    }
}

float PhysicsWorld::angularVelocity(BodyId id) const {
    BodyRecord* body = impl_->findBody(id, "angularVelocity");
    return body ? body->body->GetAngularVelocity() : 0;
}

void PhysicsWorld::setAngularVelocity(BodyId id, float radiansPerSecond) {
    BodyRecord* body = impl_->findBody(id, "setAngularVelocity");
    if (body && acceptable(std::isfinite(radiansPerSecond), "setAngularVelocity")) {
        // Angles have no length in them, so unlike the linear velocity this goes through without
        // conversion.
        body->body->SetAngularVelocity(radiansPerSecond);
    }
}

// The library clears applied forces after every step, so the force lasts exactly one step.
void PhysicsWorld::addForce(BodyId id, Vec2 force) {
    BodyRecord* body = impl_->findBody(id, "addForce");
    if (body && acceptable(finite(force), "addForce")) {
        // The last argument wakes a sleeping body; without it the library would drop the force.
        body->body->ApplyForceToCenter(toLib(force), true);
    }
}

void PhysicsWorld::setTransform(BodyId id, Vec2 position, float angle) {
    BodyRecord* body = impl_->findBody(id, "setTransform");
    // Position and angle stand or fall together: a NaN angle also leaves the position unchanged.
    if (body && acceptable(finite(position) && std::isfinite(angle), "setTransform")) {
        body->body->SetTransform(toLib(position), angle);
        impl_->wakeAround(body->body);  // neighbours at the old place and the new
    }
}

Vec2 PhysicsWorld::position(BodyId id) const {
    BodyRecord* body = impl_->findBody(id, "position");
    // This is the body's origin, not its centre of mass, which can lie elsewhere when shapes are
    // offset.
    return body ? fromLib(body->body->GetPosition()) : Vec2{};
}

float PhysicsWorld::angle(BodyId id) const {
    BodyRecord* body = impl_->findBody(id, "angle");
    // The angle is not wrapped: one and a half turns from 0 read as about 9.42, not 3.14.
    return body ? body->body->GetAngle() : 0;
}

}  // namespace eng::phys
