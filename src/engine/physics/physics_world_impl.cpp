// The library-facing half of the physics world: lookups, building fixtures from shape pieces,
// overriding mass, and turning touch callbacks into changes for the contact tracker.
#include "engine/physics/internal/physics_world_impl.h"

#include <algorithm>
#include <string>

#include "engine/base/log.h"

namespace eng::phys {
namespace {

// Rotational inertia for a body with no solid shape: a disc of half a world unit in radius.
constexpr float kFallbackRadius = 0.5f * kMetresPerUnit;

b2Vec2 lib(Vec2 v) {
    return {v.x, v.y};
}  // piece coordinates are already in library lengths

std::vector<b2Vec2> libPoints(const std::vector<Vec2>& points) {
    std::vector<b2Vec2> out;
    out.reserve(points.size());
    for (Vec2 p : points) out.push_back(lib(p));
    return out;
}

b2Fixture* createChain(b2Body* body, b2FixtureDef& def, const ShapePiece& piece) {
    std::vector<b2Vec2> points = libPoints(piece.points);
    b2ChainShape chain;
    if (piece.loop) {
        chain.CreateLoop(points.data(), static_cast<int32>(points.size()));
    } else {
        // Ghost points straight on from each end, so the ends are as smooth as the middle.
        b2Vec2 before = 2.0f * points.front() - points[1];
        b2Vec2 after = 2.0f * points.back() - points[points.size() - 2];
        chain.CreateChain(points.data(), static_cast<int32>(points.size()), before, after);
    }
    def.shape = &chain;
    return body->CreateFixture(&def);  // the body keeps its own copy of the chain
}

b2Fixture* createPiece(b2Body* body, b2FixtureDef& def, const ShapePiece& piece) {
    switch (piece.kind) {
        case ShapePiece::Kind::Box: {
            b2PolygonShape box;
            box.SetAsBox(piece.halfSize.x, piece.halfSize.y, lib(piece.center), piece.angle);
            def.shape = &box;
            return body->CreateFixture(&def);
        }
        case ShapePiece::Kind::Circle: {
            b2CircleShape circle;
            circle.m_p = lib(piece.center);
            circle.m_radius = piece.radius;
            def.shape = &circle;
            return body->CreateFixture(&def);
        }
        case ShapePiece::Kind::Polygon: {
            std::vector<b2Vec2> points = libPoints(piece.points);
            b2PolygonShape polygon;
            polygon.Set(points.data(), static_cast<int32>(points.size()));
            def.shape = &polygon;
            return body->CreateFixture(&def);
        }
        case ShapePiece::Kind::Chain:
            return createChain(body, def, piece);
    }
    return nullptr;
}

// The middle of where two pieces' bounds overlap: the best "where" a trigger has.
b2Vec2 overlapMiddle(b2Contact* contact) {
    const b2AABB& a = contact->GetFixtureA()->GetAABB(contact->GetChildIndexA());
    const b2AABB& b = contact->GetFixtureB()->GetAABB(contact->GetChildIndexB());
    b2Vec2 lower = b2Max(a.lowerBound, b.lowerBound), upper = b2Min(a.upperBound, b.upperBound);
    return 0.5f * (lower + upper);
}

// Wakes the dynamic bodies whose shapes' bounds overlap a box.
class WakeQuery final : public b2QueryCallback {
  public:
    bool ReportFixture(b2Fixture* fixture) override {
        b2Body* body = fixture->GetBody();
        if (body->GetType() == b2_dynamicBody) body->SetAwake(true);
        return true;
    }
};

ShapeId shapeOf(b2Fixture* fixture) {
    return static_cast<ShapeId>(fixture->GetUserData().pointer);
}

}  // namespace

b2BodyType libType(BodyType type) {
    switch (type) {
        case BodyType::Static:
            return b2_staticBody;
        case BodyType::Kinematic:
            return b2_kinematicBody;
        case BodyType::Dynamic:
            return b2_dynamicBody;
    }
    return b2_staticBody;
}

BodyType fromLib(b2BodyType type) {
    switch (type) {
        case b2_staticBody:
            return BodyType::Static;
        case b2_kinematicBody:
            return BodyType::Kinematic;
        case b2_dynamicBody:
            return BodyType::Dynamic;
    }
    return BodyType::Static;
}

PhysicsWorld::Impl::Impl(Vec2 gravity) : world(toLib(gravity)) {
    world.SetContactListener(&listener);
}

BodyRecord* PhysicsWorld::Impl::findBody(BodyId id, std::string_view action) {
    auto it = bodies.find(id);
    if (it != bodies.end()) return &it->second;
    log::error("physics: " + std::string(action) + ": no body " + std::to_string(id));
    return nullptr;
}

ShapeRecord* PhysicsWorld::Impl::findShape(ShapeId id, std::string_view action) {
    auto it = shapes.find(id);
    if (it != shapes.end()) return &it->second;
    log::error("physics: " + std::string(action) + ": no shape " + std::to_string(id));
    return nullptr;
}

uint64_t PhysicsWorld::Impl::userOf(ShapeId id) const {
    auto shape = shapes.find(id);
    if (shape == shapes.end()) return 0;
    if (shape->second.user != 0) return shape->second.user;
    auto body = bodies.find(shape->second.body);
    return body == bodies.end() ? 0 : body->second.user;
}

void PhysicsWorld::Impl::createFixtures(ShapeId id, ShapeRecord& shape) {
    b2Body* body = bodies.at(shape.body).body;
    b2FixtureDef def;
    def.friction = shape.friction;
    def.restitution = shape.bounciness;
    def.isSensor = shape.trigger;
    def.density = shape.trigger ? 0.0f : 1.0f;  // only spreads the set mass, see applyMass
    def.userData.pointer = id;
    for (const ShapePiece& piece : shape.pieces) {
        if (b2Fixture* fixture = createPiece(body, def, piece)) shape.fixtures.push_back(fixture);
    }
}

void PhysicsWorld::Impl::destroyFixtures(ShapeRecord& shape) {
    b2Body* body = bodies.at(shape.body).body;
    for (b2Fixture* fixture : shape.fixtures) body->DestroyFixture(fixture);
    shape.fixtures.clear();
}

void PhysicsWorld::Impl::leaveOverlaps(const BodyRecord& body) {
    for (ShapeId shape : body.shapes) contacts.leaveAll(shape);
}

void PhysicsWorld::Impl::wakeAround(b2Body* body) {
    if (!body->IsEnabled()) return;  // no bounds while disabled; enabling calls this again
    if (body->GetType() != b2_staticBody) body->SetAwake(true);
    for (b2ContactEdge* edge = body->GetContactList(); edge; edge = edge->next) {
        if (edge->other->GetType() != b2_staticBody) edge->other->SetAwake(true);
    }
    WakeQuery query;
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
        for (int32 child = 0; child < f->GetShape()->GetChildCount(); ++child) {
            world.QueryAABB(&query, f->GetAABB(child));
        }
    }
}

void PhysicsWorld::Impl::wakeAll() {
    for (b2Body* body = world.GetBodyList(); body; body = body->GetNext()) {
        if (body->GetType() != b2_staticBody) body->SetAwake(true);
    }
}

// The library derives mass from density and area; the game sets it directly. The solid pieces
// still decide where the centre lies and how the mass spreads around it.
void PhysicsWorld::Impl::applyMass(BodyRecord& record) {
    b2Body* body = record.body;
    if (body->GetType() != b2_dynamicBody) return;
    float shapeMass = 0, shapeInertia = 0;  // inertia about the body's origin
    b2Vec2 moment(0, 0);
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
        if (f->GetDensity() <= 0) continue;
        b2MassData piece;
        f->GetMassData(&piece);
        shapeMass += piece.mass;
        shapeInertia += piece.I;
        moment += piece.mass * piece.center;
    }
    b2MassData data;
    data.mass = record.mass;
    data.center.SetZero();
    float aboutCenter = record.mass * kFallbackRadius * kFallbackRadius * 0.5f;
    if (shapeMass > 0) {
        data.center = (1.0f / shapeMass) * moment;
        float offset2 = b2Dot(data.center, data.center);
        aboutCenter = (shapeInertia - shapeMass * offset2) * (record.mass / shapeMass);
        // The library subtracts m*|c|^2 again and aborts on a non-positive result; keep a margin.
        aboutCenter = std::max(aboutCenter, record.mass * 1e-4f * (1e-2f + offset2));
    }
    data.I = aboutCenter + record.mass * b2Dot(data.center, data.center);
    body->SetMassData(&data);
}

void PhysicsWorld::Impl::onTouch(b2Contact* contact, bool begins) {
    b2Fixture* fa = contact->GetFixtureA();
    b2Fixture* fb = contact->GetFixtureB();
    TouchChange change;
    change.begins = begins;
    change.trigger = fa->IsSensor() || fb->IsSensor();
    change.a = shapeOf(fa);
    change.b = shapeOf(fb);
    if (begins) {
        change.userA = userOf(change.a);
        change.userB = userOf(change.b);
        const b2Manifold* manifold = contact->GetManifold();
        b2Vec2 point;
        if (!change.trigger && manifold->pointCount > 0) {
            b2WorldManifold world;
            contact->GetWorldManifold(&world);
            point.SetZero();
            for (int i = 0; i < manifold->pointCount; ++i) point += world.points[i];
            point *= 1.0f / static_cast<float>(manifold->pointCount);
            change.normal = {world.normal.x, world.normal.y};
        } else {
            point = overlapMiddle(contact);
        }
        b2Vec2 relative = fb->GetBody()->GetLinearVelocityFromWorldPoint(point) -
                          fa->GetBody()->GetLinearVelocityFromWorldPoint(point);
        change.point = fromLib(point);
        change.relativeVelocity = fromLib(relative);
    }
    if (stepping) {
        contacts.record(change);
    } else {
        contacts.applyNow(change);
    }
}

}  // namespace eng::phys
