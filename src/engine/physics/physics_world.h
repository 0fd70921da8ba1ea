// The 2D physics world: bodies and their shapes named by ids, one fixed step at a time, and the
// contact reports of each step handed over afterwards. Everything is in world units; the physics
// library underneath works at half that scale so the player's top speed is never clamped.
//
// Contact reports:
// - Triggers report enter, a stay for every later step while they overlap, and exit. Only
//   overlaps where at least one side is dynamic count; static and kinematic bodies never report
//   among themselves.
// - Solid shapes report CollisionEnter when they start touching and CollisionExit when they stop.
// - Disabling or removing a shape, or disabling or destroying a body, ends its overlaps at once:
//   the exits are waiting in the next takeEvents(), and nothing more comes from that overlap.
//   Switching a shape between trigger and solid ends its overlaps the same way.
// - Re-enabling a shape or body (or switching trigger and solid) brings its overlaps back as
//   enters in the next step. Switching a body's type ends its contacts at once (exits queued);
//   switched back to dynamic, it reports them again in the second step (the physics library
//   needs that long to find them).
// Within one step, enters and exits come first (as the library found them), then the stays.
// Resting bodies fall asleep and cost nothing; every change made through this class wakes the
// bodies it may affect (a trigger moved onto a resting body, a floor taken away, new gravity).
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/base/math.h"
#include "engine/physics/physics_types.h"

namespace eng::phys {

class PhysicsWorld {
  public:
    explicit PhysicsWorld(Vec2 gravity = {0, -9.81f});
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    BodyId createBody(const BodyDef& def);
    void destroyBody(BodyId body);  // its shapes leave their overlaps (exit events queued)
    // Invalid geometry logs one error line and returns 0.
    ShapeId addShape(BodyId body, const ShapeDef& def);
    void removeShape(ShapeId shape);
    void setShapeEnabled(ShapeId shape, bool enabled);  // disabled: exits queued at once
    void setShapeTrigger(ShapeId shape, bool trigger);
    void setBodyEnabled(BodyId body, bool enabled);  // same for all its shapes
    BodyId bodyOf(ShapeId shape) const;              // 0 for a removed or unknown shape, quietly

    // Body state: safe any time outside step(). Unknown ids log an error and read as zero.
    void setType(BodyId body, BodyType type);
    BodyType type(BodyId body) const;
    void setMass(BodyId body, float mass);  // kept while static or kinematic, used when dynamic
    void setGravityScale(BodyId body, float scale);
    float gravityScale(BodyId body) const;
    void setDamping(BodyId body, float linear, float angular);
    void setFixedRotation(BodyId body, bool fixed);
    Vec2 velocity(BodyId body) const;
    void setVelocity(BodyId body, Vec2 velocity);
    float angularVelocity(BodyId body) const;
    void setAngularVelocity(BodyId body, float radiansPerSecond);
    void addForce(BodyId body, Vec2 force);  // acts over the next step only: dv = F*dt/m
    void setTransform(BodyId body, Vec2 position, float angle);  // carries the body's shapes
    Vec2 position(BodyId body) const;
    float angle(BodyId body) const;
    void setGravity(Vec2 gravity);

    void step(float dt);                              // one fixed step (the game uses 0.02 s)
    std::vector<ContactEvent> takeEvents();           // everything since the last take, in order
    std::vector<ShapeId> shapesAt(Vec2 point) const;  // enabled shapes holding the point, by id
    // Whether a circle at `centre` overlaps an enabled solid (not trigger) shape of any body but
    // `ignore` (0 ignores none): where a ball placed there would touch the ground or a wall.
    bool circleTouchesSolid(Vec2 centre, float radius, BodyId ignore = 0) const;
    // The enabled triggers a circle at `centre` overlaps, by id: the zones a ball there is in.
    std::vector<ShapeId> triggersTouching(Vec2 centre, float radius) const;
    Vec2 gravity() const;
    size_t bodyCount() const;
    // With no body left (a scene load replaced them all), starts again as a new world with the
    // same gravity: the library's ids and the order it meets pairs in then repeat, so a stage
    // plays the same however the player came to it. False (nothing done) while bodies remain.
    // Events not yet taken are dropped: their shapes are gone.
    bool startAfresh();

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace eng::phys
