/*
 * Each physics step copies object placements into the simulation, advances it, writes the results
 * back to the objects and then tells components about contacts. Rigid bodies and colliders come
 * and go through the add and remove methods, which tie each component to simulation ids and keep
 * maps keyed by those ids. A collider joins the body of its attached rigid body, or gets a still
 * body of its own when there is none. Both sync directions share the placement stamps, so an
 * object nobody moved costs only a comparison. Removed shapes are marked retired rather than
 * erased on the spot, because delivery looks up both sides of a report in the shape map.
 */
#include "engine/physics/physics_system.h"

#include <chrono>
#include <cmath>

#include "engine/base/log.h"

namespace eng {

namespace {

// Turns counterclockwise for positive angles: (1, 0) by a quarter turn gives (0, 1).
Vec2 rotate(Vec2 v, float radians) {
    float c = std::cos(radians), s = std::sin(radians);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

float angleRadians(const GameObject& o) {
    return o.transform.angleZ() * kDeg2Rad;
}

// The liveness test comes first, so the hierarchy is asked only of an object that passed it.
bool liveAndActive(const GameObject* o) {
    return detail::isAlive(o) && o->activeInHierarchy();
}

}  // namespace

phys::BodyType toPhys(BodyType t) {
    switch (t) {
        case BodyType::Dynamic:
            return phys::BodyType::Dynamic;
        case BodyType::Kinematic:
            return phys::BodyType::Kinematic;
        case BodyType::Static:
            return phys::BodyType::Static;
    }
    // A value that none of the cases names is treated as dynamic.
    return phys::BodyType::Dynamic;
}

// --- The system ------------------------------------------------------------------------------

PhysicsSystem::PhysicsSystem() : physics_({0, -9.81f}) {}

// The local shared pointer ends with this call, so the returned reference relies on the world
// holding the system it was given.
PhysicsSystem& PhysicsSystem::of(World& world) {
    if (auto* s = world.system<PhysicsSystem>()) return *s;
    auto s = std::make_shared<PhysicsSystem>();
    world.addSystem(s);
    return *s;
}

void PhysicsSystem::scenesReplaced(World&) {
    if (!bodies_.empty() || !colliderBodies_.empty()) return;  // a surviving object has a body
    // The maps below are cleared only when the simulation really was replaced: the new one knows
    // none of the old shape ids. Reports not yet taken go with the old simulation.
    if (!physics_.startAfresh()) return;
    shapes_.clear();
    shapesOfBody_.clear();
}

// Makes the simulation body at the object's present place, then gathers the colliders beneath it.
// The order matters: attaching colliders needs rb.body_ to be set already.
void PhysicsSystem::addBody(Rigidbody2D& rb) {
    GameObject* obj = rb.gameObject();
    phys::BodyDef def;
    def.type = toPhys(rb.bodyType);
    Vec3 p = obj->transform.position();
    def.position = p.xy();
    def.angle = angleRadians(*obj);
    def.mass = rb.mass;
    def.gravityScale = rb.gravityScale;
    def.linearDamping = rb.linearDrag;
    def.angularDamping = rb.angularDrag;
    def.fixedRotation = rb.freezeRotation;
    def.bullet = rb.continuous;
    rb.body_ = physics_.createBody(def);
    if (rb.pendingVelocity_.sqrLength() > 0) physics_.setVelocity(rb.body_, rb.pendingVelocity_);
    rb.pendingVelocity_ = {};  // given once: a body made again later does not get it back
    // The stamp starts empty, so the next sync cannot match it. That sync then finds the place
    // equal to the one recorded here, moves nothing and takes the first real stamp.
    bodies_[rb.body_] = {std::static_pointer_cast<Rigidbody2D>(rb.shared_from_this()),
                         obj,
                         def.position,
                         def.angle,
                         {}};
    attachCollidersUnder(*obj, rb);
}

void PhysicsSystem::attachCollidersUnder(GameObject& obj, Rigidbody2D& rb) {
    for (auto& c : obj.getComponentsInChildren<Collider2D>()) {
        Collider2D* col = c.get();
        // Colliders under a nested rigid body are found by the search too, but belong to that body
        // and are left alone.
        if (!col || !col->isActiveAndEnabled() || col->attachedRigidbody() != &rb) continue;
        // The collider may already sit on its own still body or on an ancestor's. It has to leave
        // first, since addCollider returns at once for a collider that has a shape.
        if (col->shape_) removeCollider(*col);
        addCollider(*col);
    }
}

void PhysicsSystem::removeBody(Rigidbody2D& rb) {
    if (!rb.body_) return;
    if (auto it = shapesOfBody_.find(rb.body_); it != shapesOfBody_.end()) {
        for (uint32_t id : it->second) {
            auto s = shapes_.find(id);
            // Only live shapes that still belong to this body are touched. The simulation is asked
            // before destroyBody, after which bodyOf would give 0.
            if (s == shapes_.end() || s->second.retired || physics_.bodyOf(id) != rb.body_)
                continue;
            // Clearing the id is what lets the loop at the end add this collider again.
            if (auto c = s->second.collider.lock()) c->shape_ = 0;
            s->second.retired = true;
        }
        shapesOfBody_.erase(it);
    }
    physics_.destroyBody(rb.body_);
    bodies_.erase(rb.body_);
    // Cleared before the colliders are added again, because addCollider would otherwise pick the
    // body that was just destroyed.
    rb.body_ = 0;
    // Colliders that stay active find a new home (an ancestor's body or a still one).
    if (GameObject* obj = rb.gameObject())
        for (auto& c : obj->getComponentsInChildren<Collider2D>())
            if (Collider2D* col = c.get(); col && col->isActiveAndEnabled() && !col->shape_)
                addCollider(*col);
}

// The entry has no rigid body and goes into colliderBodies_. Moving the object therefore moves
// this body, but nothing is written back from it, since syncBodiesToTransforms walks only bodies_.
uint32_t PhysicsSystem::staticBodyFor(Collider2D& c) {
    GameObject* obj = c.gameObject();
    phys::BodyDef def;
    def.type = phys::BodyType::Static;
    def.position = obj->transform.position().xy();
    def.angle = angleRadians(*obj);
    uint32_t id = physics_.createBody(def);
    colliderBodies_[id] = {{}, obj, def.position, def.angle, {}};
    return id;
}

// Chooses a body, expresses the collider in that body's frame and registers the resulting shape. A
// collider that already has a shape is left as it is, so a change of shape must go through
// rebuildCollider.
void PhysicsSystem::addCollider(Collider2D& c) {
    GameObject* obj = c.gameObject();
    if (!obj || c.shape_) return;
    ShapeGeometry g;
    if (!c.geometry(g)) return;
    Rigidbody2D* rb = c.attachedRigidbody();
    uint32_t body = 0;
    GameObject* bodyObj = nullptr;
    // A rigid body that has no simulation body yet does not count. The collider then goes on a
    // still body, and addBody moves it over later through attachCollidersUnder.
    if (rb && rb->body_) {
        body = rb->body_;
        bodyObj = rb->gameObject();
    } else {
        if (!c.ownBody_) c.ownBody_ = staticBodyFor(c);
        body = c.ownBody_;
        bodyObj = obj;
    }
    // The shape in the body's frame: the collider's place relative to the body, its own turn,
    // and its world scale.
    float bodyAngle = angleRadians(*bodyObj);
    // The body's turn is taken out of both angle and position. With the body at (2, 0) turned 90
    // degrees and the collider at (2, 3) turned 90 degrees, the difference (0, 3) turned back
    // gives relPos (3, 0) and relAngle 0.
    float relAngle = angleRadians(*obj) - bodyAngle;
    Vec2 relPos =
        rotate(obj->transform.position().xy() - bodyObj->transform.position().xy(), -bodyAngle);
    Vec3 s3 = obj->transform.lossyScale();
    Vec2 scale{s3.x, s3.y};
    // Offset first, then scale, then turn, then shift. Local point (1, 0) with offset (0.5, 0),
    // scale (2, 1), no relative turn and relPos (3, 0) lands at (6, 0).
    auto place = [&](Vec2 local) {
        return relPos + rotate({(local.x + c.offset.x) * scale.x, (local.y + c.offset.y) * scale.y},
                               relAngle);
    };
    phys::ShapeDef def;
    def.trigger = c.isTrigger;
    def.friction = c.friction;
    def.bounciness = c.bounciness;
    switch (g.kind) {
        case ShapeGeometry::Kind::Box:
            def.kind = phys::ShapeDef::Kind::Box;
            // A mirrored object has a negative scale, but a size must stay positive: size (1, 2)
            // at scale (-2, 1) becomes (2, 2). The sign still counts in place(), which mirrors the
            // offset.
            def.size = {std::fabs(g.size.x * scale.x), std::fabs(g.size.y * scale.y)};
            def.offset = place({0, 0});
            def.angle = relAngle;
            break;
        case ShapeGeometry::Kind::Circle:
            def.kind = phys::ShapeDef::Kind::Circle;
            // A circle cannot become an ellipse, so the larger scale wins: radius 0.5 at scale (2,
            // -3) becomes 1.5.
            def.radius = g.radius * std::max(std::fabs(scale.x), std::fabs(scale.y));
            def.offset = place({0, 0});
            break;
        case ShapeGeometry::Kind::Polygon:
        case ShapeGeometry::Kind::Chain:
            def.kind = g.kind == ShapeGeometry::Kind::Polygon ? phys::ShapeDef::Kind::Polygon
                                                              : phys::ShapeDef::Kind::Chain;
            def.loop = g.loop;
            // Each point already carries the relative turn, so def.angle stays zero here, unlike
            // for a box.
            for (Vec2 p : g.points) def.points.push_back(place(p));
            break;
    }
    c.shape_ = physics_.addShape(body, def);
    // Kept so that syncTransformsToBodies can tell when the object's scale has moved away from the
    // one built into this shape.
    c.builtScale_ = s3;
    c.bodyObject_ = bodyObj;
    // No map entry is made for a refused shape, so the size check in syncTransformsToBodies will
    // not try it again.
    if (!c.shape_) {
        log::error("collider " + c.describe() + " has a shape the physics cannot take");
        return;
    }
    shapes_[c.shape_] = {std::static_pointer_cast<Collider2D>(c.shared_from_this()),
                         obj->weak_from_this(),
                         bodyObj->weak_from_this(),
                         false,
                         {}};
    shapesOfBody_[body].push_back(c.shape_);
}

void PhysicsSystem::removeCollider(Collider2D& c) {
    if (c.shape_) {
        // The body must be looked up before removeShape, after which the simulation no longer
        // knows the shape.
        if (auto it = shapesOfBody_.find(physics_.bodyOf(c.shape_)); it != shapesOfBody_.end())
            std::erase(it->second, c.shape_);
        physics_.removeShape(c.shape_);  // its exits wait in the next delivery
        if (auto it = shapes_.find(c.shape_); it != shapes_.end()) it->second.retired = true;
        c.shape_ = 0;
    }
    // Runs even when the collider has no shape, since a refused shape can leave a still body
    // behind.
    if (c.ownBody_) {
        physics_.destroyBody(c.ownBody_);
        colliderBodies_.erase(c.ownBody_);
        shapesOfBody_.erase(c.ownBody_);
        c.ownBody_ = 0;
    }
    c.bodyObject_ = nullptr;
}

// The new shape has a new id, so whatever touched the old one gets a leave report and then meets
// the new shape as a fresh contact.
void PhysicsSystem::rebuildCollider(Collider2D& c) {
    if (!c.isActiveAndEnabled()) return;
    removeCollider(c);
    addCollider(c);
}

// Walks from the object to its root beside the stamp. Comparison is exact, and a different parent
// counts as a change even when the numbers agree.
bool PhysicsSystem::unchanged(const PlacementStamp& stamp, const GameObject& obj) {
    size_t i = 0;
    for (const GameObject* o = &obj; o; o = o->parent(), ++i) {
        if (i == stamp.size()) return false;
        const Placement& p = stamp[i];
        const Transform& t = o->transform;
        if (p.object != o || !(p.position == t.localPosition) || !(p.rotation == t.localRotation) ||
            !(p.scale == t.localScale))
            return false;
    }
    // The chain may have become shorter: with a stamp of three entries and an object that now has
    // one parent, i ends at 2 and the stamp no longer holds.
    return i == stamp.size();
}

void PhysicsSystem::takeStamp(PlacementStamp& stamp, const GameObject& obj) {
    stamp.clear();
    for (const GameObject* o = &obj; o; o = o->parent())
        stamp.push_back(
            {o, o->transform.localPosition, o->transform.localRotation, o->transform.localScale});
}

void PhysicsSystem::syncTransformsToBodies() {
    auto sync = [&](uint32_t id, BodyEntry& e) {
        if (!detail::isAlive(e.object)) return;
        // Placements as they were when the body last agreed with its object: the comparison
        // below would find nothing to do.
        if (unchanged(e.stamp, *e.object)) return;
        Vec2 p = e.object->transform.position().xy();
        float a = angleRadians(*e.object);
        // The distance is squared, so the limit is a millionth of a unit. Smaller moves leave
        // lastPosition alone, so a slow drift adds up until it passes the limit.
        if ((p - e.lastPosition).sqrLength() > 1e-12f || std::fabs(a - e.lastAngle) > 1e-6f) {
            physics_.setTransform(id, p, a);
            e.lastPosition = p;
            e.lastAngle = a;
        }
        takeStamp(e.stamp, *e.object);
    };
    for (auto& [id, e] : bodies_) sync(id, e);
    for (auto& [id, e] : colliderBodies_) sync(id, e);
    // A collider whose object changed size gets a shape of the new size.
    std::vector<std::shared_ptr<Collider2D>> resized;
    // Resized colliders are only gathered here, because rebuilding adds entries to the map being
    // walked.
    for (auto& [id, e] : shapes_) {
        if (e.retired) continue;
        auto c = e.collider.lock();
        if (!c || !c->gameObject()) continue;
        if (unchanged(e.stamp, *c->gameObject())) continue;
        Vec3 s = c->gameObject()->transform.lossyScale();
        if ((s - c->builtScale_).length() > 1e-5f)
            resized.push_back(c);
        else
            takeStamp(e.stamp, *c->gameObject());
    }
    for (auto& c : resized) rebuildCollider(*c);
}

void PhysicsSystem::syncBodiesToTransforms() {
    for (auto& [id, e] : bodies_) {
        auto rb = e.rb.lock();
        // Static bodies are skipped because the simulation does not move them; their objects are
        // the only source of their place.
        if (!rb || !detail::isAlive(e.object) || rb->bodyType == BodyType::Static) continue;
        Vec2 p = physics_.position(id);
        float a = physics_.angle(id);
        Vec3 old = e.object->transform.position();
        // The simulation is flat, so the object keeps its own depth.
        e.object->transform.setPosition({p.x, p.y, old.z});
        // With rotation frozen, the object's rotation is rewritten only if the body's angle really
        // changed, which spares it a needless trip through Euler angles.
        if (!rb->freezeRotation || std::fabs(a - e.lastAngle) > 1e-6f) {
            Vec3 euler = e.object->transform.rotation().eulerAngles();
            e.object->transform.setRotation(Quat::euler(euler.x, euler.y, a * kRad2Deg));
        }
        // Read back from the transform rather than taken from p and a, because the trip through
        // the parents may round them. The next sync compares against what the transform gives.
        e.lastPosition = e.object->transform.position().xy();
        e.lastAngle = angleRadians(*e.object);
        takeStamp(e.stamp, *e.object);
    }
}

std::shared_ptr<GameObject> PhysicsSystem::objectOf(uint32_t shape) const {
    auto it = shapes_.find(shape);
    if (it == shapes_.end() || it->second.retired) return nullptr;
    return it->second.object.lock();
}

// The order is fixed: placements written by game code go in before the step, and results go out
// before delivery, so callbacks see objects where the step left them.
void PhysicsSystem::physicsStep(World&, float stepSeconds) {
    const auto started = std::chrono::steady_clock::now();
    syncTransformsToBodies();
    physics_.step(stepSeconds);
    syncBodiesToTransforms();
    deliver(physics_.takeEvents());
    std::erase_if(shapes_, [](const auto& kv) { return kv.second.retired; });
    // The measured time includes the component callbacks run by deliver, not just the simulation.
    stepWallSeconds_ +=
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
}

// Tells each report twice, once from each shape's point of view. The references into shapes_ stay
// good while callbacks run: std::map keeps entries in place when others are added, and removal by
// a callback only marks them.
void PhysicsSystem::deliver(const std::vector<phys::ContactEvent>& events) {
    using K = phys::ContactEvent::Kind;
    for (const auto& ev : events) {
        auto ia = shapes_.find(ev.a);
        auto ib = shapes_.find(ev.b);
        if (ia == shapes_.end() || ib == shapes_.end()) continue;
        bool exit = ev.kind == K::TriggerExit || ev.kind == K::CollisionExit;
        for (int side = 0; side < 2; ++side) {
            const ShapeEntry& own = side == 0 ? ia->second : ib->second;
            const ShapeEntry& other = side == 0 ? ib->second : ia->second;
            // These shared pointers keep objects and colliders in memory while the callbacks use
            // the raw pointers in Contact.
            auto ownObj = own.object.lock();
            auto otherObj = other.object.lock();
            auto ownCol = own.collider.lock();
            auto otherCol = other.collider.lock();
            if (!ownObj || !otherObj) continue;
            // A report whose object an earlier report of this delivery hid or destroyed is
            // skipped; leave reports still reach the side that remains.
            if (!liveAndActive(ownObj.get())) continue;
            if (!exit && (!liveAndActive(otherObj.get()) || !ownCol || !otherCol ||
                          !ownCol->isActiveAndEnabled() || !otherCol->isActiveAndEnabled()))
                continue;
            Contact contact;
            contact.other = otherObj.get();
            // In a leave report either collider may be null, since its component can be gone while
            // the object remains.
            contact.otherCollider = otherCol.get();
            contact.ownCollider = ownCol.get();
            // Turned so that it points from the receiver towards the other: with b to the right of
            // a, a gets (1, 0) and b gets (-1, 0). The relative velocity is likewise the other's
            // minus the receiver's.
            contact.normal = side == 0 ? ev.normal : -ev.normal;
            contact.point = ev.point;
            contact.relativeVelocity = side == 0 ? ev.relativeVelocity : -ev.relativeVelocity;
            auto bodyObj = own.bodyObject.lock();
            // The collider's own object hears first, then the object carrying the body if that is
            // a different one.
            std::vector<GameObject*> receivers{ownObj.get()};
            if (bodyObj && bodyObj != ownObj) receivers.push_back(bodyObj.get());
            for (GameObject* r : receivers) {
                if (!liveAndActive(r)) continue;
                // Walks a copy, because a callback may add or remove components on this object.
                for (const auto& c : std::vector(r->components())) {
                    if (!c->isActiveAndEnabled()) continue;
                    switch (ev.kind) {
                        case K::TriggerEnter:
                            c->onTriggerEnter(contact);
                            break;
                        case K::TriggerStay:
                            c->onTriggerStay(contact);
                            break;
                        case K::TriggerExit:
                            c->onTriggerExit(contact);
                            break;
                        case K::CollisionEnter:
                            c->onCollisionEnter(contact);
                            break;
                        case K::CollisionExit:
                            c->onCollisionExit(contact);
                            break;
                    }
                    // A callback may have hidden or destroyed the receiver; its remaining
                    // components then hear nothing.
                    if (!liveAndActive(r)) break;
                }
            }
        }
    }
}

}  // namespace eng
