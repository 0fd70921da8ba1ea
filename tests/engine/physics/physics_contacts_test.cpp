// Contact reports: trigger enter, stay and exit on exact steps; exits queued at once when a
// shape or body goes away; solid contacts with their normal and impact velocity; and silence
// between bodies of which none is dynamic.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/physics_world.h"

namespace {

using eng::Vec2;
using namespace eng::phys;
using Kind = ContactEvent::Kind;

// The tests here drive a PhysicsWorld by hand: small helpers make bodies and shapes, step()
// advances time by kStep, and takeEvents() hands over the reports queued since it was last called.
// Because taking empties the queue, a test takes once before the act it studies, to drop older
// reports, and again after it. Reports queued without a step in between must come from the call
// itself, and those after a step from the new search for contacts. Expected steps and places
// follow from speed times 0.02, so changing kStep, a start place or a speed changes the numbers in
// the checks.
constexpr float kStep = 0.02f;

// The tag goes on the body, not on a shape. A report carries it only when the touching shape has
// no tag of its own, so leave the shape's tag at 0 to see this one.
BodyId body(PhysicsWorld& world, BodyType type, Vec2 at, uint64_t user = 0) {
    BodyDef def;
    def.type = type;
    def.position = at;
    def.user = user;
    return world.createBody(def);
}

// The kind is left at its default, which is a box. The size is the full width and height, so {2,
// 2} on a body at the origin reaches from -1 to 1 both ways.
ShapeDef boxShape(Vec2 size, bool trigger = false, uint64_t user = 0) {
    ShapeDef def;
    def.size = size;
    def.trigger = trigger;
    def.user = user;
    return def;
}

ShapeDef circleShape(float radius) {
    ShapeDef def;
    def.kind = ShapeDef::Kind::Circle;
    def.radius = radius;
    return def;
}

// Comparing the whole list of kinds checks number and order together. Where a test goes on to read
// events[0], an ASSERT_EQ on this list comes first, so that an empty queue ends the test before
// the read.
std::vector<Kind> kinds(const std::vector<ContactEvent>& events) {
    std::vector<Kind> out;
    for (const ContactEvent& e : events) out.push_back(e.kind);
    return out;
}

// A 2x2 trigger at the origin and a ball of radius 0.5 crossing it left to right at
// 0.2 units per step, no gravity. Touching is tested on the positions a step starts from.
class PhysicsTriggerCrossing : public testing::Test {
  protected:
    // The zone's shape is added before the ball's, and the older shape is reported as `a`, so the
    // tests can expect a == zone and b == ball. The zone has a tag on both body (100) and shape
    // (7), the ball on its body only (200), which shows which of the two a report prefers.
    void SetUp() override {
        zoneBody = body(world, BodyType::Static, {0, 0}, 100);
        zone = world.addShape(zoneBody, boxShape({2, 2}, true, 7));
        ballBody = body(world, BodyType::Dynamic, {-3, 0}, 200);
        ball = world.addShape(ballBody, circleShape(0.5f));
        world.setVelocity(ballBody, {10, 0});
    }
    // Steps until the ball sits inside the zone (its enter and stays already taken).
    void stepIntoZone() {
        // Twelve steps of 0.2 bring the centre from -3 to -0.6, well inside the zone. The check
        // below also empties the queue, so what a test takes next was caused by the test itself.
        for (int i = 0; i < 12; ++i) world.step(kStep);
        ASSERT_FALSE(world.takeEvents().empty());
    }

    // Without gravity the ball keeps to y = 0, and its x after n steps is -3 + 0.2 * n.
    PhysicsWorld world{{0, 0}};
    BodyId zoneBody = 0, ballBody = 0;
    ShapeId zone = 0, ball = 0;
};

TEST_F(PhysicsTriggerCrossing, EnterStayExitOnExactSteps) {
    // Enter once the ball's edge passes the zone's edge at x = -1 (centre beyond -1.5):
    // step 8 takes it to -1.4, so step 8 enters. Exit once the ball's edge leaves the zone's
    // far edge at x = 1 (centre beyond 1.5): step 23 takes it to 1.6, so step 23 exits.
    std::vector<std::pair<int, Kind>> seen;
    // Taking the events after every single step is what lets each one be stamped with its step
    // number. The loop runs on to 30, well past the exit, so that a late stay or a second exit
    // would show up as an extra entry.
    for (int n = 1; n <= 30; ++n) {
        world.step(kStep);
        for (const ContactEvent& e : world.takeEvents()) {
            seen.emplace_back(n, e.kind);
            EXPECT_EQ(e.a, zone);
            EXPECT_EQ(e.b, ball);
            EXPECT_EQ(e.userA, 7u);    // the shape's own tag
            EXPECT_EQ(e.userB, 200u);  // no shape tag: the body's
        }
    }
    // One enter, fourteen stays (steps 9 to 22) and one exit. The enter step and the exit step
    // have no stay of their own.
    std::vector<std::pair<int, Kind>> expected{{8, Kind::TriggerEnter}};
    for (int n = 9; n <= 22; ++n) expected.emplace_back(n, Kind::TriggerStay);
    expected.emplace_back(23, Kind::TriggerExit);
    EXPECT_EQ(seen, expected);
}

TEST_F(PhysicsTriggerCrossing, EnterPointLiesInBothShapes) {
    std::vector<ContactEvent> events;
    // Stops at the first step that reports anything, so the list holds the reports of that step
    // alone.
    while (events.empty()) {
        world.step(kStep);
        events = world.takeEvents();
    }
    ASSERT_EQ(kinds(events), std::vector<Kind>{Kind::TriggerEnter});
    // At the enter the ball's centre is at -1.4 and its front edge at -0.9, so the two shapes
    // share x from -1 to -0.9. That strip is why the tolerance is 0.1.
    EXPECT_NEAR(events[0].point.x, -1, 0.1f);
    EXPECT_NEAR(events[0].point.y, 0, 1e-4f);
    // The velocity is that of b as seen from a: the ball's 10 minus the still zone's 0. A trigger
    // report has no normal, so it stays zero.
    EXPECT_NEAR(events[0].relativeVelocity.x, 10, 1e-3f);
    EXPECT_EQ(events[0].normal, Vec2{});
}

// One way for a touching pair to come apart. The function gets all four ids so that every case
// fits one signature; it is a plain function pointer, so the lambdas given for it must not capture
// anything.
struct LeaveCase {
    const char* name;
    void (*leave)(PhysicsWorld&, BodyId zoneBody, ShapeId zone, BodyId ballBody, ShapeId ball);
};

// Takes the crossing fixture and adds the parameter, so that each way of leaving starts from the
// same ball in the same zone.
class PhysicsTriggerLeave : public PhysicsTriggerCrossing,
                            public testing::WithParamInterface<LeaveCase> {};

// No step runs between the leave and the first take, so the exit has to be queued by the call that
// ended the touch. The five steps after it would carry an untouched ball only from -0.6 to 0.4,
// still inside the zone, so the silence comes from the leave and not from the ball having passed
// through.
TEST_P(PhysicsTriggerLeave, ExitIsQueuedAtOnceAndNothingFollows) {
    stepIntoZone();
    GetParam().leave(world, zoneBody, zone, ballBody, ball);
    std::vector<ContactEvent> events = world.takeEvents();
    ASSERT_EQ(kinds(events), std::vector<Kind>{Kind::TriggerExit});
    EXPECT_EQ(events[0].a, zone);
    EXPECT_EQ(events[0].b, ball);
    for (int i = 0; i < 5; ++i) world.step(kStep);
    EXPECT_TRUE(world.takeEvents().empty());
}

// The last argument turns each case's name into the test's name, so names must be unique and made
// of letters, digits and underscores only.
INSTANTIATE_TEST_SUITE_P(
    Ways, PhysicsTriggerLeave,
    testing::Values(
        LeaveCase{"DisableZoneShape", [](PhysicsWorld& w, BodyId, ShapeId zone, BodyId,
                                         ShapeId) { w.setShapeEnabled(zone, false); }},
        LeaveCase{"RemoveBallShape", [](PhysicsWorld& w, BodyId, ShapeId, BodyId,
                                        ShapeId ball) { w.removeShape(ball); }},
        LeaveCase{"DisableBallBody", [](PhysicsWorld& w, BodyId, ShapeId, BodyId ballBody,
                                        ShapeId) { w.setBodyEnabled(ballBody, false); }},
        LeaveCase{"DisableZoneBody", [](PhysicsWorld& w, BodyId zoneBody, ShapeId, BodyId,
                                        ShapeId) { w.setBodyEnabled(zoneBody, false); }},
        LeaveCase{"DestroyBallBody", [](PhysicsWorld& w, BodyId, ShapeId, BodyId ballBody,
                                        ShapeId) { w.destroyBody(ballBody); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTriggerCrossing, ReenabledShapeEntersAgainInTheNextStep) {
    stepIntoZone();
    // Stopped at -0.6, the ball still overlaps the zone when the shape comes back, however many
    // steps run in between.
    world.setVelocity(ballBody, {0, 0});
    world.setShapeEnabled(zone, false);
    // Drops the exit that the disabling queued, so the next check sees only what the step adds.
    world.takeEvents();
    world.step(kStep);
    EXPECT_TRUE(world.takeEvents().empty());
    // The ball covers x from -1.1 to -0.1 and so misses the origin; only the zone could be found
    // there, and a disabled shape is not.
    EXPECT_TRUE(world.shapesAt({0, 0}).empty());

    // The pair starts afresh: its first step gives an enter, though the ball never moved, and only
    // the one after it a stay.
    world.setShapeEnabled(zone, true);
    world.step(kStep);
    EXPECT_EQ(kinds(world.takeEvents()), std::vector<Kind>{Kind::TriggerEnter});
    world.step(kStep);
    EXPECT_EQ(kinds(world.takeEvents()), std::vector<Kind>{Kind::TriggerStay});
}

TEST_F(PhysicsTriggerCrossing, ReenabledBodyEntersAgainInTheNextStep) {
    stepIntoZone();
    world.setVelocity(ballBody, {0, 0});
    // The same round as for the shape, but through the moving body: its exit is dropped, a step
    // while disabled is silent, and the first step after enabling enters again.
    world.setBodyEnabled(ballBody, false);
    world.takeEvents();
    world.step(kStep);
    EXPECT_TRUE(world.takeEvents().empty());

    world.setBodyEnabled(ballBody, true);
    world.step(kStep);
    EXPECT_EQ(kinds(world.takeEvents()), std::vector<Kind>{Kind::TriggerEnter});
}

// The pair changes its kind of report without anything leaving: the trigger's exit comes at once
// from the switch, and the next step finds the overlapping ball as a solid contact.
TEST_F(PhysicsTriggerCrossing, TurningTheZoneSolidEndsTheTriggerAndCollides) {
    stepIntoZone();
    world.setShapeTrigger(zone, false);
    EXPECT_EQ(kinds(world.takeEvents()), std::vector<Kind>{Kind::TriggerExit});
    world.step(kStep);
    EXPECT_EQ(kinds(world.takeEvents()), std::vector<Kind>{Kind::CollisionEnter});
}

// A box falling at (3, -10) onto static ground whose top is y = 0, no gravity.
struct LandingCase {
    const char* name;
    bool groundFirst;  // the older shape is reported as `a`
};

class PhysicsCollision : public testing::TestWithParam<LandingCase> {};

TEST_P(PhysicsCollision, EnterCarriesNormalPointAndImpactVelocity) {
    PhysicsWorld world({0, 0});
    BodyId groundBody = 0, boxBody = 0;
    ShapeId ground = 0, box = 0;
    // Each lambda makes a body together with its shape, so the order of the two calls decides
    // which shape is older. The ground carries its tag on the shape and the box on its body, so
    // userA is 11 or 22 depending on the order.
    auto makeGround = [&] {
        groundBody = body(world, BodyType::Static, {0, -0.5f});
        ground = world.addShape(groundBody, boxShape({20, 1}, false, 11));
    };
    auto makeBox = [&] {
        boxBody = body(world, BodyType::Dynamic, {0, 1}, 22);
        box = world.addShape(boxBody, boxShape({1, 1}));
    };
    if (GetParam().groundFirst) {
        makeGround();
        makeBox();
    } else {
        makeBox();
        makeGround();
    }
    const Vec2 fall{3, -10};
    world.setVelocity(boxBody, fall);

    std::vector<ContactEvent> events;
    // The box's underside starts at 0.5 and sinks 0.2 a step, so it lands in about three steps;
    // the limit of 20 only keeps a missing report from looping for ever.
    for (int i = 0; i < 20 && events.empty(); ++i) {
        world.step(kStep);
        events = world.takeEvents();
    }
    ASSERT_EQ(kinds(events), std::vector<Kind>{Kind::CollisionEnter});
    const ContactEvent& e = events[0];
    // The normal points from a to b and the velocity is b's minus a's, so swapping the roles flips
    // both. Ground first gives (0, 1) and (3, -10); box first gives (0, -1) and (-3, 10). The -10
    // is the speed at impact, although the ground then stops the box.
    const float sign = GetParam().groundFirst ? 1.0f : -1.0f;  // ground towards box is up
    EXPECT_EQ(e.a, GetParam().groundFirst ? ground : box);
    EXPECT_EQ(e.userA, GetParam().groundFirst ? 11u : 22u);
    EXPECT_NEAR(e.normal.x, 0, 1e-4f);
    EXPECT_NEAR(e.normal.y, sign, 1e-4f);
    EXPECT_NEAR(e.relativeVelocity.x, sign * fall.x, 1e-3f);
    EXPECT_NEAR(e.relativeVelocity.y, sign * fall.y, 1e-3f);
    EXPECT_NEAR(e.point.y, 0, 0.05f);
    // Half the box's width is 0.5, and 0.1 is left over for its sideways drift.
    EXPECT_NEAR(e.point.x, world.position(boxBody).x, 0.6f);

    // Resting: no more reports. Thrown up: one exit.
    for (int i = 0; i < 20; ++i) world.step(kStep);
    EXPECT_TRUE(world.takeEvents().empty());
    world.setVelocity(boxBody, {0, 20});
    for (int i = 0; i < 5; ++i) world.step(kStep);
    EXPECT_EQ(kinds(world.takeEvents()), std::vector<Kind>{Kind::CollisionExit});
}

INSTANTIATE_TEST_SUITE_P(Orders, PhysicsCollision,
                         testing::Values(LandingCase{"GroundFirst", true},
                                         LandingCase{"BoxFirst", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The crate's underside starts 0.1 above the ground, and default gravity closes that gap within
// the ten steps. The exit is taken before any further step, so it comes from destroyBody, and the
// later step adds no second one.
TEST(PhysicsCollisionLeave, DestroyingARestingBodyQueuesItsExitAtOnce) {
    PhysicsWorld world;
    BodyId ground = body(world, BodyType::Static, {0, -0.5f});
    world.addShape(ground, boxShape({20, 1}));
    BodyId crate = body(world, BodyType::Dynamic, {0, 0.6f});
    world.addShape(crate, boxShape({1, 1}));
    for (int i = 0; i < 10; ++i) world.step(kStep);
    ASSERT_EQ(kinds(world.takeEvents()), std::vector<Kind>{Kind::CollisionEnter});
    world.destroyBody(crate);
    EXPECT_EQ(kinds(world.takeEvents()), std::vector<Kind>{Kind::CollisionExit});
    world.step(kStep);
    EXPECT_TRUE(world.takeEvents().empty());
}

TEST(PhysicsCollisionLeave, TypeSwitchEndsContactAtOnceAndFindsItAgainInTheNextStep) {
    PhysicsWorld world;
    BodyId ground = body(world, BodyType::Static, {0, -0.5f});
    world.addShape(ground, boxShape({20, 1}));
    BodyId crate = body(world, BodyType::Dynamic, {0, 0.55f});
    world.addShape(crate, boxShape({1, 1}));
    for (int i = 0; i < 10; ++i) world.step(kStep);
    ASSERT_EQ(kinds(world.takeEvents()), std::vector<Kind>{Kind::CollisionEnter});

    // Two static bodies do not report on each other, so the switch ends the contact although the
    // crate stays where it is. Back as dynamic it is met as new, with an enter.
    world.setType(crate, BodyType::Static);
    EXPECT_EQ(kinds(world.takeEvents()), std::vector<Kind>{Kind::CollisionExit});
    world.step(kStep);
    EXPECT_TRUE(world.takeEvents().empty());

    world.setType(crate, BodyType::Dynamic);
    world.step(kStep);
    EXPECT_EQ(kinds(world.takeEvents()), std::vector<Kind>{Kind::CollisionEnter});
}

// The trigger flag applies to the first body's shape only; the second is solid in every case.
struct PairCase {
    const char* name;
    BodyType first, second;
    bool trigger;
    bool reports;
};

class PhysicsSilentPairs : public testing::TestWithParam<PairCase> {};

// The boxes are 2 wide with centres 0.5 apart, and ten steps at speed 1 shift the second by only
// 0.2. They overlap from the first step, so silence is owed to the body types and never to
// distance.
TEST_P(PhysicsSilentPairs, OnlyPairsWithADynamicBodyReport) {
    const PairCase& c = GetParam();
    PhysicsWorld world;
    BodyId one = body(world, c.first, {0, 0});
    world.addShape(one, boxShape({2, 2}, c.trigger));
    BodyId two = body(world, c.second, {0.5f, 0});
    world.addShape(two, boxShape({2, 2}));
    world.setVelocity(two, {1, 0});  // kinematic bodies slide through; static ones ignore it
    for (int i = 0; i < 10; ++i) world.step(kStep);
    EXPECT_EQ(world.takeEvents().empty(), !c.reports);
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, PhysicsSilentPairs,
    testing::Values(
        PairCase{"StaticStatic", BodyType::Static, BodyType::Static, false, false},
        PairCase{"StaticStaticTrigger", BodyType::Static, BodyType::Static, true, false},
        PairCase{"StaticKinematic", BodyType::Static, BodyType::Kinematic, false, false},
        PairCase{"StaticKinematicTrigger", BodyType::Static, BodyType::Kinematic, true, false},
        PairCase{"KinematicKinematicTrigger", BodyType::Kinematic, BodyType::Kinematic, true,
                 false},
        PairCase{"StaticDynamicTrigger", BodyType::Static, BodyType::Dynamic, true, true},
        PairCase{"KinematicDynamic", BodyType::Kinematic, BodyType::Dynamic, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The limits are shares of the drop height. Height goes with the square of speed, so a bounciness
// of 0.5 keeps about 0.25 of it, which lies between 0.15 and 0.35.
struct BounceCase {
    const char* name;
    float bounciness;
    float minRebound, maxRebound;  // highest point after the first touch, over the drop height
};

class PhysicsBounce : public testing::TestWithParam<BounceCase> {};

TEST_P(PhysicsBounce, CircleReboundsByItsBounciness) {
    PhysicsWorld world;
    BodyId ground = body(world, BodyType::Static, {0, -0.5f});
    world.addShape(ground, boxShape({20, 1}));
    BodyId ball = body(world, BodyType::Dynamic, {0, 5.5f});
    ShapeDef shape = circleShape(0.5f);
    shape.bounciness = GetParam().bounciness;
    world.addShape(ball, shape);

    // Heights count only from the first touch on, as otherwise the starting height of 5 would win.
    // Centre 5.5 less radius 0.5 gives that 5, hence the division below. The fall takes about 1
    // second and a full rebound another, so 150 steps (3 seconds) cover the top of the bounce.
    bool touched = false;
    float highest = 0;
    for (int i = 0; i < 150; ++i) {
        world.step(kStep);
        for (const ContactEvent& e : world.takeEvents()) {
            touched = touched || e.kind == Kind::CollisionEnter;
        }
        if (touched) highest = std::max(highest, world.position(ball).y - 0.5f);
    }
    ASSERT_TRUE(touched);
    EXPECT_GE(highest / 5, GetParam().minRebound);
    EXPECT_LE(highest / 5, GetParam().maxRebound);
}

INSTANTIATE_TEST_SUITE_P(Balls, PhysicsBounce,
                         testing::Values(BounceCase{"Bouncy", 1, 0.85f, 1.05f},
                                         BounceCase{"Half", 0.5f, 0.15f, 0.35f},
                                         BounceCase{"Dead", 0, 0, 0.02f}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
