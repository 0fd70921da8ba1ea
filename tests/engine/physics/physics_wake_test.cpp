// Resting bodies sleep, and every change made through the world wakes the ones it affects: a
// crate whose floor moves or goes falls, new gravity moves it, and a trigger moved or switched
// on around it reports the overlap.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/physics_world.h"

namespace {

using eng::Vec2;
using namespace eng::phys;
using Kind = ContactEvent::Kind;

// At 50 steps a second, the 100 settling steps below last 2 seconds, the 30 steps after a change
// 0.6 seconds and the 60-step waits 1.2 seconds.
constexpr float kStep = 0.02f;

// A crate resting (long enough to fall asleep) on a floor whose top is y = 0, and a static 3x3
// trigger parked far away.
struct RestingCrate {
    RestingCrate() {
        BodyDef def;
        def.type = BodyType::Static;
        def.position = {0, -0.5f};
        floorBody = world.createBody(def);
        ShapeDef floorShape;
        floorShape.size = {20, 1};
        floor = world.addShape(floorBody, floorShape);

        def.position = {30, 0};
        zoneBody = world.createBody(def);
        ShapeDef zoneShape;
        zoneShape.size = {3, 3};
        zoneShape.trigger = true;
        zone = world.addShape(zoneBody, zoneShape);

        // The def still holds the zone's values, so type and position are both set again. The
        // crate starts 0.05 above its resting height of 0.5 and drops onto the floor while it
        // settles.
        def.type = BodyType::Dynamic;
        def.position = {0, 0.55f};
        crate = world.createBody(def);
        world.addShape(crate, ShapeDef{});
        for (int i = 0; i < 100; ++i) world.step(kStep);
        // Drops the events of settling, so that a later takeEvents() returns only what a test's
        // own change brought about.
        world.takeEvents();
    }
    // Takes the events after each step and stops at the first step with an enter from the zone.
    // The rest of that step's events are lost with it, so a caller that goes on stepping starts
    // from an empty list.
    bool zoneReportsEnterWithin(int steps) {
        for (int i = 0; i < steps; ++i) {
            world.step(kStep);
            for (const ContactEvent& e : world.takeEvents()) {
                if (e.kind == Kind::TriggerEnter && e.a == zone) return true;
            }
        }
        return false;
    }

    PhysicsWorld world;
    BodyId floorBody = 0, zoneBody = 0, crate = 0;
    ShapeId floor = 0, zone = 0;
};

struct WakeCase {
    const char* name;
    // A plain function pointer, so the lambdas in the cases can't capture and reach the scene only
    // through their argument.
    void (*change)(RestingCrate&);
    float minHeight, maxHeight;  // the crate's y after 30 more steps
};

class PhysicsWake : public testing::TestWithParam<WakeCase> {};

TEST_P(PhysicsWake, ChangeAroundARestingCrateMovesIt) {
    RestingCrate s;
    ASSERT_NEAR(s.world.position(s.crate).y, 0.5f, 0.05f);
    GetParam().change(s);
    for (int i = 0; i < 30; ++i) s.world.step(kStep);
    EXPECT_GE(s.world.position(s.crate).y, GetParam().minHeight);
    EXPECT_LE(s.world.position(s.crate).y, GetParam().maxHeight);
}

// In 0.6 seconds an acceleration of 9.81 covers about 0.5 * 9.81 * 0.36 = 1.77 units, which lifts
// the crate from 0.5 to about 2.27, past the lower bound of 2. The falling cases need a drop of at
// least 1.5. NothingChanged is the control: without a change the crate must stay at rest.
INSTANTIATE_TEST_SUITE_P(
    Changes, PhysicsWake,
    testing::Values(WakeCase{"FloorMovedAway",
                             [](RestingCrate& s) {
                                 s.world.setTransform(s.floorBody, {0, -10}, 0);
                             },
                             -10, -1},
                    WakeCase{"FloorShapeDisabled",
                             [](RestingCrate& s) { s.world.setShapeEnabled(s.floor, false); }, -10,
                             -1},
                    WakeCase{"FloorBodyDisabled",
                             [](RestingCrate& s) { s.world.setBodyEnabled(s.floorBody, false); },
                             -10, -1},
                    WakeCase{"GravityTurnedUp",
                             [](RestingCrate& s) {
                                 s.world.setGravity({0, 9.81f});
                             },
                             2, 10},
                    WakeCase{"GravityScaleReversed",
                             [](RestingCrate& s) { s.world.setGravityScale(s.crate, -1); }, 2, 10},
                    WakeCase{"NothingChanged", [](RestingCrate&) {}, 0.45f, 0.55f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PhysicsWakeTrigger, TriggerTeleportedOntoARestingCrateReportsIt) {
    RestingCrate s;
    s.world.setTransform(s.zoneBody, {0, 0.5f}, 0);
    EXPECT_TRUE(s.zoneReportsEnterWithin(2));
}

TEST(PhysicsWakeTrigger, TriggerSwitchedOnAroundARestingCrateReportsIt) {
    RestingCrate s;
    // Switched off before it moves, or the move itself would report the overlap and the later
    // switch would prove nothing.
    s.world.setShapeEnabled(s.zone, false);
    s.world.setTransform(s.zoneBody, {0, 0.5f}, 0);
    for (int i = 0; i < 60; ++i) s.world.step(kStep);  // asleep again
    ASSERT_TRUE(s.world.takeEvents().empty());
    s.world.setShapeEnabled(s.zone, true);
    EXPECT_TRUE(s.zoneReportsEnterWithin(1));
}

TEST(PhysicsWakeTrigger, SleepingCrateInsideATriggerKeepsGettingStays) {
    RestingCrate s;
    s.world.setTransform(s.zoneBody, {0, 0.5f}, 0);
    // The enter has to be taken first, since the loop below accepts nothing but stays.
    ASSERT_TRUE(s.zoneReportsEnterWithin(2));
    for (int i = 0; i < 60; ++i) {
        s.world.step(kStep);
        std::vector<ContactEvent> events = s.world.takeEvents();
        // One event exactly: the zone, spanning y from -1 to 2, also covers part of the floor, but
        // two static bodies must report nothing. The assert also guards the events[0] below.
        ASSERT_EQ(events.size(), 1u) << "step " << i;
        EXPECT_EQ(events[0].kind, Kind::TriggerStay);
    }
}

}  // namespace
