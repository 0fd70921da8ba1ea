// Bodies are synced from their objects only when a placement on the way up changed; a change
// written straight into a parent's fields still counts.
#include <gtest/gtest.h>

#include "engine/physics/body_components.h"
#include "engine/physics/physics_system.h"
#include "engine/scene/world.h"

namespace {

// A body follows its object when only a parent's placement is written, directly or through a
// setter, and stays put while nothing on the way up moves.
TEST(PhysicsPlacementSync, ABodyFollowsAParentMovedByItsFields) {
    eng::World world;
    world.createScene("Test");
    auto& physics = eng::PhysicsSystem::of(world);
    auto& parent = world.createObject("Parent");
    auto& child = world.createObject("Child", &parent);
    child.transform.localPosition = {1, 0, 0};
    auto& rb = child.addComponent<eng::Rigidbody2D>();
    rb.bodyType = eng::BodyType::Kinematic;
    child.addComponent<eng::BoxCollider2D>();
    world.frame(0.02f);
    EXPECT_EQ(physics.physics().shapesAt({1, 0}).size(), 1u);
    parent.transform.localPosition = {5, 0, 0};
    world.frame(0.02f);
    EXPECT_EQ(physics.physics().shapesAt({6, 0}).size(), 1u) << "moved with its parent";
    EXPECT_TRUE(physics.physics().shapesAt({1, 0}).empty());
    parent.transform.localScale = {3, 3, 1};
    world.frame(0.02f);
    EXPECT_EQ(physics.physics().shapesAt({8.4f, 0}).size(), 1u) << "scaled with its parent";
}

}  // namespace
