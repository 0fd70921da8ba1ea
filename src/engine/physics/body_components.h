// Physics on scene objects: a rigid body moves its object by the simulation; colliders give it
// (or the nearest ancestor's body, or a still body of their own) a shape, solid or a trigger.
// Contact reports arrive after each physics step as the component callbacks onTriggerEnter,
// onTriggerStay, onTriggerExit, onCollisionEnter and onCollisionExit.
#pragma once

#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/registry.h"

namespace eng {

class PhysicsSystem;

enum class BodyType { Dynamic, Kinematic, Static };

class Rigidbody2D : public Component {
  public:
    BodyType bodyType = BodyType::Dynamic;
    float mass = 1;
    float gravityScale = 1;
    float linearDrag = 0;
    float angularDrag = 0.05f;
    bool freezeRotation = false;
    bool continuous = false;  // fast movers that must not pass through thin walls

    void onEnable() override;
    void onDisable() override;

    Vec2 velocity() const;
    void setVelocity(Vec2 v);
    float angularVelocity() const;
    void setAngularVelocity(float degreesPerSecond);
    // Acts over the next physics step: the velocity changes by force × step ÷ mass.
    void addForce(Vec2 force);
    void setBodyType(BodyType type);
    void setGravityScale(float scale);
    void setMass(float m);
    void setFreezeRotation(bool on);
    // Moves the body (and its object) at once.
    void movePosition(Vec2 position);

    uint32_t bodyId() const { return body_; }

  private:
    friend class PhysicsSystem;
    uint32_t body_ = 0;
    Vec2 pendingVelocity_;
};

class Collider2D : public Component {
  public:
    bool isTrigger = false;
    Vec2 offset;
    float friction = 0.4f;
    float bounciness = 0;

    void onEnable() override;
    void onDisable() override;
    void setTrigger(bool on);
    // The body this collider belongs to: its own object's, the nearest ancestor's, or none (a
    // still body made for it).
    Rigidbody2D* attachedRigidbody() const;

    uint32_t shapeId() const { return shape_; }

  protected:
    friend class PhysicsSystem;
    // The shape in the body's frame; `scale` is the collider's world scale, `local` its
    // placement relative to the body.
    virtual bool geometry(struct ShapeGeometry& out) const = 0;
    uint32_t shape_ = 0;
    uint32_t ownBody_ = 0;  // the still body of a collider without a rigid body
    GameObject* bodyObject_ = nullptr;
    Vec3 builtScale_;
};

// Shape geometry handed to the physics system, in the collider object's own axes.
struct ShapeGeometry {
    enum class Kind { Box, Circle, Polygon, Chain } kind = Kind::Box;
    Vec2 size{1, 1};
    float radius = 0.5f;
    std::vector<Vec2> points;
    bool loop = false;
};

class BoxCollider2D : public Collider2D {
  public:
    Vec2 size{1, 1};

  protected:
    bool geometry(ShapeGeometry& out) const override;
};

class CircleCollider2D : public Collider2D {
  public:
    float radius = 0.5f;

  protected:
    bool geometry(ShapeGeometry& out) const override;
};

class PolygonCollider2D : public Collider2D {
  public:
    std::vector<Vec2> points;

  protected:
    bool geometry(ShapeGeometry& out) const override;
};

// A line of segments, for terrain.
class EdgeCollider2D : public Collider2D {
  public:
    std::vector<Vec2> points;
    bool loop = false;

  protected:
    bool geometry(ShapeGeometry& out) const override;
};

}  // namespace eng
