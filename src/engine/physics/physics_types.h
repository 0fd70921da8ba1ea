// What the physics world is told and what it reports back: body and shape descriptions in world
// units, the ids that name them, and the contact reports collected after each step.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/base/math.h"

namespace eng::phys {

enum class BodyType { Static, Kinematic, Dynamic };

using BodyId = uint32_t;   // 0 = none; ids are never reused
using ShapeId = uint32_t;  // 0 = none; ids are never reused

struct BodyDef {
    BodyType type = BodyType::Dynamic;
    Vec2 position;
    float angle = 0;  // radians
    float mass = 1;   // set directly, not from the shapes' areas
    float gravityScale = 1;
    float linearDamping = 0, angularDamping = 0;
    bool fixedRotation = false;
    bool bullet = false;  // continuous collision for fast bodies, also against other dynamic ones
    uint64_t user = 0;  // owner's tag, handed back in events for shapes without a tag of their own
};

struct ShapeDef {
    enum class Kind { Box, Circle, Polygon, Chain } kind = Kind::Box;
    Vec2 size{1, 1};           // Box: full width and height
    float radius = 0.5f;       // Circle
    Vec2 offset;               // every kind: shifts the shape in the body's frame
    float angle = 0;           // Box: turns it about its centre (radians)
    std::vector<Vec2> points;  // Polygon (convex; more than 8 points are split up) or Chain
    bool loop = false;         // Chain: closed
    bool trigger = false;
    float friction = 0.4f, bounciness = 0;
    bool enabled = true;
    uint64_t user = 0;  // handed back in events (0: the body's tag is used)
};

// One report. `a` is always the shape with the smaller id (the older one), `b` the other.
struct ContactEvent {
    enum class Kind { TriggerEnter, TriggerStay, TriggerExit, CollisionEnter, CollisionExit };
    Kind kind = Kind::CollisionEnter;
    ShapeId a = 0, b = 0;
    uint64_t userA = 0, userB = 0;
    Vec2 normal;            // CollisionEnter: unit vector from a towards b; otherwise zero
    Vec2 point;             // enters: where they touch (triggers: middle of the overlap's bounds)
    Vec2 relativeVelocity;  // enters: velocity of b minus a at that point, before the impact
};

}  // namespace eng::phys
