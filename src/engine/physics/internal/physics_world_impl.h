// Inside the physics world: the physics library's objects behind the ids. Only the physics
// sources include this; game code sees physics_world.h alone.
//
// The library works in its own lengths: kMetresPerUnit of them per world unit, for positions,
// sizes, velocities, forces and gravity alike (masses and times are not scaled). At half scale
// its limit of 2 lengths per step allows 200 world units per second at 0.02 s steps.
#pragma once

// Engine-internal: only the engine's own sources may include this header.
#ifndef CHARGEBALL_ENGINE_INTERNAL
#error "an engine-internal header, included from outside the engine"
#endif

#include <box2d/box2d.h>

#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/physics/contact_tracker.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/shape_geometry.h"

namespace eng::phys {

inline constexpr float kMetresPerUnit = 0.5f;

inline b2Vec2 toLib(Vec2 v) {
    return {v.x * kMetresPerUnit, v.y * kMetresPerUnit};
}
inline Vec2 fromLib(b2Vec2 v) {
    return {v.x / kMetresPerUnit, v.y / kMetresPerUnit};
}
b2BodyType libType(BodyType type);
BodyType fromLib(b2BodyType type);

struct BodyRecord {
    b2Body* body = nullptr;
    float mass = 1;
    uint64_t user = 0;
    std::vector<ShapeId> shapes;
};

struct ShapeRecord {
    BodyId body = 0;
    bool enabled = true;
    bool trigger = false;
    float friction = 0.4f, bounciness = 0;
    uint64_t user = 0;
    std::vector<ShapePiece> pieces;
    std::vector<b2Fixture*> fixtures;  // empty while disabled
};

struct PhysicsWorld::Impl {
    // Forwards the library's touch callbacks; it never changes a body from inside them.
    class Listener final : public b2ContactListener {
      public:
        explicit Listener(Impl& impl) : impl_(impl) {}
        void BeginContact(b2Contact* contact) override { impl_.onTouch(contact, true); }
        void EndContact(b2Contact* contact) override { impl_.onTouch(contact, false); }

      private:
        Impl& impl_;
    };

    explicit Impl(Vec2 gravity);

    BodyRecord* findBody(BodyId id, std::string_view action);
    ShapeRecord* findShape(ShapeId id, std::string_view action);
    uint64_t userOf(ShapeId id) const;

    void createFixtures(ShapeId id, ShapeRecord& shape);
    void destroyFixtures(ShapeRecord& shape);
    void leaveOverlaps(const BodyRecord& body);
    // Wakes the body and every dynamic body touching it or overlapping its shapes' bounds: the
    // library leaves sleeping bodies alone until something it simulates disturbs them.
    void wakeAround(b2Body* body);
    void wakeAll();
    // Sets the body's mass as given, keeping the centre and a rotational inertia from its shapes.
    void applyMass(BodyRecord& body);
    void onTouch(b2Contact* contact, bool begins);

    b2World world;
    Listener listener{*this};
    ContactTracker contacts;
    std::unordered_map<BodyId, BodyRecord> bodies;
    std::unordered_map<ShapeId, ShapeRecord> shapes;
    BodyId nextBody = 1;
    ShapeId nextShape = 1;
    bool stepping = false;
};

}  // namespace eng::phys
