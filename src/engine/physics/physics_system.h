// The bridge between scene objects and the physics world: it creates bodies and shapes for
// rigid bodies and colliders, keeps transforms and bodies in step both ways, runs the step, and
// delivers the step's contact reports to components afterwards.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "engine/physics/body_components.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/world.h"

namespace eng {

// The simulation's name for a body type.
phys::BodyType toPhys(BodyType t);

class PhysicsSystem : public WorldSystem {
  public:
    PhysicsSystem();
    // The world's physics, made on first use.
    static PhysicsSystem& of(World& world);

    phys::PhysicsWorld& physics() { return physics_; }
    void physicsStep(World& world, float stepSeconds) override;
    // With no body left, the simulation starts again as a new world (PhysicsWorld::startAfresh).
    void scenesReplaced(World& world) override;
    // Wall time spent in physicsStep since the system was made, in seconds: the app's frame
    // timings take the difference across a frame.
    double stepWallSeconds() const { return stepWallSeconds_; }

    // The object holding a shape's collider, or nothing for a shape that is gone.
    std::shared_ptr<GameObject> objectOf(uint32_t shape) const;

    // Used by the components.
    void addBody(Rigidbody2D& rb);
    void removeBody(Rigidbody2D& rb);
    void addCollider(Collider2D& c);
    void removeCollider(Collider2D& c);
    void rebuildCollider(Collider2D& c);

  private:
    // The local placements of an object and of each of its ancestors as last looked at. The
    // placement fields are plain members that game code writes directly, so a body tells that
    // its object has not moved by finding them all as they were: its world placement (and
    // scale) is then what it was, and nothing needs computing.
    struct Placement {
        const GameObject* object;
        Vec3 position;
        Quat rotation;
        Vec3 scale;
    };
    using PlacementStamp = std::vector<Placement>;
    static bool unchanged(const PlacementStamp& stamp, const GameObject& obj);
    static void takeStamp(PlacementStamp& stamp, const GameObject& obj);

    struct BodyEntry {
        std::weak_ptr<Rigidbody2D> rb;
        GameObject* object = nullptr;
        Vec2 lastPosition;
        float lastAngle = 0;
        PlacementStamp stamp;  // taken when the body and its object last agreed
    };
    struct ShapeEntry {
        std::weak_ptr<Collider2D> collider;
        std::weak_ptr<GameObject> object;      // the collider's object
        std::weak_ptr<GameObject> bodyObject;  // the object of the body it joined
        bool retired = false;                  // removed; kept until its exits are delivered
        PlacementStamp stamp;                  // taken when its scale was last found unchanged
    };
    void syncTransformsToBodies();
    void syncBodiesToTransforms();
    void deliver(const std::vector<phys::ContactEvent>& events);
    void attachCollidersUnder(GameObject& obj, Rigidbody2D& rb);
    uint32_t staticBodyFor(Collider2D& c);

    phys::PhysicsWorld physics_;
    std::map<uint32_t, BodyEntry> bodies_;          // body id → rigid body
    std::map<uint32_t, BodyEntry> colliderBodies_;  // still bodies of colliders without one
    std::map<uint32_t, ShapeEntry> shapes_;
    std::map<uint32_t, std::vector<uint32_t>> shapesOfBody_;  // body id → its shapes' ids
    double stepWallSeconds_ = 0;
};

}  // namespace eng
