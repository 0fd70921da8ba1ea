// Bodies move as the game expects: gravity times the body's scale, forces lasting one step,
// masses set directly, fast bodies unclamped, and type switches keeping the body's settings.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/base/log.h"
#include "engine/physics/physics_world.h"

namespace {

using eng::Vec2;
using namespace eng::phys;

// These tests set one thing on a body, step the world by kStep, and compare its velocity and place
// with what the motion formulas give. The body nearly always comes from dynamicBox; the world has
// its default gravity of 9.81 downwards unless a test passes zero or sets the body's scale to 0 to
// see one effect alone. The expected numbers hold 0.02 within them, as in 2000 * 0.02 = 40, so
// they depend on the step length. The last tests catch the log to check what bad ids and values
// leave there.
constexpr float kStep = 0.02f;

ShapeDef box(Vec2 size) {
    ShapeDef def;
    def.size = size;
    return def;
}

// The type is left at its default, which is dynamic. The mass comes from the definition and stays
// as given when the shape is added, whatever its size.
BodyId dynamicBox(PhysicsWorld& world, Vec2 at, float mass = 1, Vec2 size = {1, 1}) {
    BodyDef def;
    def.position = at;
    def.mass = mass;
    BodyId body = world.createBody(def);
    world.addShape(body, box(size));
    return body;
}

class PhysicsGravityScale : public testing::TestWithParam<float> {};

// With scale 4, 25 steps (half a second) give a speed of -19.62 and a drop of about 5.10. Checking
// the speed at every step catches a scale that comes into force late, which the last step alone
// might hide.
TEST_P(PhysicsGravityScale, VelocityAndDropFollowTheScaledGravity) {
    const float scale = GetParam();
    PhysicsWorld world;
    BodyId body = dynamicBox(world, {0, 0});
    world.setGravityScale(body, scale);
    EXPECT_FLOAT_EQ(world.gravityScale(body), scale);
    for (int n = 1; n <= 25; ++n) {
        world.step(kStep);
        EXPECT_NEAR(world.velocity(body).y, -9.81f * scale * n * kStep, 1e-4f) << "step " << n;
        EXPECT_FLOAT_EQ(world.velocity(body).x, 0);
    }
    // Each step moves by the velocity reached at its end: y = -g*s*dt^2*n(n+1)/2.
    EXPECT_NEAR(world.position(body).y, -9.81f * scale * kStep * kStep * 25 * 26 / 2, 1e-3f);
}

// Scale 0 also shows that gravity can be turned off for one body while the world keeps its own.
INSTANTIATE_TEST_SUITE_P(Scales, PhysicsGravityScale, testing::Values(4.0f, 1.0f, 0.0f));

// The expected change is force * 0.02 / mass: 2000 on mass 4 gives 10, and 1000 on a mass later
// set to 2 gives 10 as well.
struct ForceCase {
    const char* name;
    float mass;
    Vec2 size;
    Vec2 force;
    float laterMass;  // 0: keep
    Vec2 expectedChange;
};

class PhysicsForce : public testing::TestWithParam<ForceCase> {};

TEST_P(PhysicsForce, ChangesVelocityByForceTimesStepOverMassOnce) {
    const ForceCase& c = GetParam();
    PhysicsWorld world;
    BodyId body = dynamicBox(world, {0, 0}, c.mass, c.size);
    world.setGravityScale(body, 0);
    // The mass is replaced before the force is added, so the force must act on the new one.
    if (c.laterMass > 0) world.setMass(body, c.laterMass);

    world.addForce(body, c.force);
    world.step(kStep);
    EXPECT_NEAR(world.velocity(body).x, c.expectedChange.x, 1e-4f);
    EXPECT_NEAR(world.velocity(body).y, c.expectedChange.y, 1e-4f);

    world.step(kStep);  // the force is spent
    EXPECT_NEAR(world.velocity(body).x, c.expectedChange.x, 1e-4f);
    EXPECT_NEAR(world.velocity(body).y, c.expectedChange.y, 1e-4f);
}

// The 10 by 10 box has a hundred times the area of the unit box and still gains 40, so the mass
// cannot have been worked out from the shape.
INSTANTIATE_TEST_SUITE_P(
    Cases, PhysicsForce,
    testing::Values(ForceCase{"UnitMassUp", 1, {1, 1}, {0, 2000}, 0, {0, 40}},
                    ForceCase{"MassNotFromArea", 1, {10, 10}, {0, 2000}, 0, {0, 40}},
                    ForceCase{"HeavierBody", 4, {1, 1}, {0, 2000}, 0, {0, 10}},
                    ForceCase{"MassSetLater", 1, {1, 1}, {1000, 0}, 2, {10, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

class PhysicsFastBody : public testing::TestWithParam<Vec2> {};

// A speed of 150 means 3 units in one step, three times the body's own width. A speed limit in the
// world would show both in the place reached and in the velocity read back.
TEST_P(PhysicsFastBody, MovesItsFullSpeedInOneStep) {
    const Vec2 speed = GetParam();
    PhysicsWorld world({0, 0});
    BodyId body = dynamicBox(world, {0, 0});
    world.setVelocity(body, speed);
    world.step(kStep);
    EXPECT_NEAR(world.position(body).x, speed.x * kStep, 1e-4f);
    EXPECT_NEAR(world.position(body).y, speed.y * kStep, 1e-4f);
    EXPECT_NEAR(world.velocity(body).x, speed.x, 1e-3f);
    EXPECT_NEAR(world.velocity(body).y, speed.y, 1e-3f);
}

// A Vec2 has no name to show, so the tests are named by their index.
INSTANTIATE_TEST_SUITE_P(Speeds, PhysicsFastBody,
                         testing::Values(Vec2{120, 0}, Vec2{-150, 0}, Vec2{0, 150}, Vec2{100, 100}),
                         [](const auto& info) { return "Speed" + std::to_string(info.index); });

TEST(PhysicsBodyType, DynamicToStaticToDynamicKeepsMassAndGravity) {
    PhysicsWorld world;
    BodyId body = dynamicBox(world, {0, 10}, 2);
    for (int i = 0; i < 10; ++i) world.step(kStep);
    // Ten steps bring the speed to about -1.96, so there is real movement for the switch to static
    // to end.
    ASSERT_LT(world.velocity(body).y, -1);

    world.setType(body, BodyType::Static);
    EXPECT_EQ(world.type(body), BodyType::Static);
    Vec2 held = world.position(body);
    // This force must leave no trace, either now or after the switch back: the first dynamic step
    // below shows a single step of gravity, -0.1962, and nothing else.
    world.addForce(body, {0, 5000});
    for (int i = 0; i < 10; ++i) world.step(kStep);
    EXPECT_EQ(world.position(body), held);
    EXPECT_EQ(world.velocity(body), Vec2{});

    world.setType(body, BodyType::Dynamic);
    world.step(kStep);
    EXPECT_NEAR(world.velocity(body).y, -9.81f * kStep, 1e-4f);
    // A force balancing gravity for mass 2 holds it: the set mass survived both switches.
    world.addForce(body, {0, 2 * 9.81f});
    // On mass 2 the force of 19.62 adds 0.1962 and cancels this step's gravity. Had the mass gone
    // back to 1 it would add 0.3924, and the speed would be 0.
    world.step(kStep);
    EXPECT_NEAR(world.velocity(body).y, -9.81f * kStep, 1e-4f);
}

TEST(PhysicsBodyType, KinematicIgnoresGravityAndKeepsItsVelocity) {
    PhysicsWorld world;
    BodyId body = dynamicBox(world, {0, 0});
    // The velocity is set after the switch, and ten steps at 5 then move the body by exactly 1
    // while its height stays put.
    world.setType(body, BodyType::Kinematic);
    world.setVelocity(body, {5, 0});
    for (int i = 0; i < 10; ++i) world.step(kStep);
    EXPECT_NEAR(world.position(body).x, 1, 1e-4f);
    EXPECT_FLOAT_EQ(world.position(body).y, 0);
}

TEST(PhysicsTransform, MovingAStaticBodyCarriesItsShapes) {
    PhysicsWorld world;
    BodyDef def;
    def.type = BodyType::Static;
    BodyId body = world.createBody(def);
    ShapeId shape = world.addShape(body, box({2, 1}));
    // The turned block reaches from 9.5 to 10.5 across and from 4 to 6 up. Unturned it would cover
    // (10.8, 5) and miss (10, 5.8), so the two queries below would both fail.
    world.setTransform(body, {10, 5}, 3.14159265f / 2);  // now 1 wide, 2 tall
    EXPECT_EQ(world.position(body), (Vec2{10, 5}));
    EXPECT_TRUE(world.shapesAt({0, 0}).empty());
    EXPECT_EQ(world.shapesAt({10, 5.8f}), std::vector<ShapeId>{shape});
    EXPECT_TRUE(world.shapesAt({10.8f, 5}).empty());

    // A body dropped on it lands on the moved block.
    BodyId faller = dynamicBox(world, {10, 8});
    // The block's top is at 6 and the faller is half a unit from centre to base, so it rests at
    // 6.5.
    for (int i = 0; i < 100; ++i) world.step(kStep);
    EXPECT_NEAR(world.position(faller).y, 6.5f, 0.06f);
}

// The three calls with id 42 log one line each. The total of three then proves that the two calls
// with id 0 logged nothing.
TEST(PhysicsIds, UnknownIdsLogAndReadAsZero) {
    eng::log::Capture log;
    PhysicsWorld world;
    EXPECT_EQ(world.velocity(42), Vec2{});
    EXPECT_EQ(world.addShape(42, box({1, 1})), 0u);
    world.setVelocity(42, {1, 1});
    world.removeShape(0);  // "none" is quietly nothing
    world.destroyBody(0);
    EXPECT_EQ(log.count("no body 42"), 3u);
    EXPECT_EQ(log.lines().size(), 3u);
}

// Ids are not handed out again: a new body gets neither the living nor the destroyed one's, so an
// old id cannot come to mean another body.
TEST(PhysicsIds, DestroyedBodiesLeaveTheCountAndTheirIdsStayDead) {
    PhysicsWorld world;
    BodyId a = dynamicBox(world, {0, 0});
    BodyId b = dynamicBox(world, {5, 0});
    EXPECT_EQ(world.bodyCount(), 2u);
    world.destroyBody(a);
    EXPECT_EQ(world.bodyCount(), 1u);
    BodyId c = dynamicBox(world, {9, 0});
    EXPECT_NE(c, a);
    EXPECT_NE(c, b);
    eng::log::Capture log;
    world.position(a);
    EXPECT_TRUE(log.contains("no body"));
}

TEST(PhysicsIds, BadBodyValuesFallBackWithOneLine) {
    eng::log::Capture log;
    PhysicsWorld world({0, 0});
    BodyDef def;
    def.mass = -3;
    def.linearDamping = -1;
    BodyId body = world.createBody(def);
    ShapeDef shape = box({1, 1});
    shape.friction = NAN;
    world.addShape(body, shape);
    EXPECT_TRUE(log.contains("mass must be positive"));
    EXPECT_TRUE(log.contains("damping zero or more"));
    EXPECT_TRUE(log.contains("friction and bounciness"));
    // A velocity that is not a number and a step of zero length come before the lines are counted,
    // so anything they log is part of the five.
    world.setVelocity(body, {NAN, 0});
    world.step(0);
    EXPECT_EQ(log.lines().size(), 5u);
    world.addForce(body, {0, 100});  // acts on the fallback mass of 1
    // 100 * 0.02 / 1 = 2. With the given mass of -3 the body would have moved the other way.
    world.step(kStep);
    EXPECT_NEAR(world.velocity(body).y, 2, 1e-4f);
}

}  // namespace
