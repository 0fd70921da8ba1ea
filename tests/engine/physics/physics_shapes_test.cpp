// Shapes: every kind takes the place it is given (offsets, turned boxes, polygons split past 8
// points), bad geometry is refused with one clear line, and chain terrain holds a body from
// either drawing direction.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/physics/physics_world.h"

namespace {

using eng::Vec2;
using namespace eng::phys;
using Kind = ShapeDef::Kind;

// Shapes are described by ShapeDef values built with small helpers, added to a body, and then
// judged from outside: shapesAt() tells which points they cover, the log tells why one was
// refused, and falling or rolling bodies tell whether terrain carries them. An id of 0 from
// addShape means refusal, so tests that need the shape check for it before going on. The
// table-driven tests keep their geometry relative to a body at (3, 4), which also shows that
// shapes follow their body's place.
constexpr float kStep = 0.02f;

ShapeDef shape(Kind kind, std::vector<Vec2> points = {}) {
    ShapeDef def;
    def.kind = kind;
    def.points = std::move(points);
    return def;
}

// The points start at (radius, 0) and go round counter-clockwise, the first not repeated at the
// end. With 12 points they are 30 degrees apart.
std::vector<Vec2> regularPolygon(int count, float radius) {
    std::vector<Vec2> out;
    for (int i = 0; i < count; ++i) {
        float a = 2 * 3.14159265f * static_cast<float>(i) / static_cast<float>(count);
        out.push_back({radius * std::cos(a), radius * std::sin(a)});
    }
    return out;
}

// Static, so the shape stays where the queries look for it instead of falling.
BodyId staticBody(PhysicsWorld& world, Vec2 at = {}) {
    BodyDef def;
    def.type = BodyType::Static;
    def.position = at;
    return world.createBody(def);
}

// The reason is only a piece of the expected log line, enough to tell one refusal from another.
struct BadCase {
    const char* name;
    ShapeDef def;
    const char* reason;
};

class PhysicsBadShape : public testing::TestWithParam<BadCase> {};

TEST_P(PhysicsBadShape, IsRefusedWithOneLine) {
    eng::log::Capture log;
    PhysicsWorld world;
    BodyId body = staticBody(world, {3, 4});
    // A refusal gives id 0 and exactly one line. The line count is asserted before lines()[0] is
    // read, and the query at the body's own place shows that no part of the shape was left behind.
    EXPECT_EQ(world.addShape(body, GetParam().def), 0u);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, eng::log::Level::Error);
    EXPECT_TRUE(log.contains("physics: addShape on body " + std::to_string(body)));
    EXPECT_TRUE(log.contains(GetParam().reason)) << log.lines()[0].text;
    EXPECT_TRUE(world.shapesAt({3, 4}).empty());
}

ShapeDef withSize(Vec2 size) {
    ShapeDef def;
    def.size = size;
    return def;
}

ShapeDef withRadius(float radius) {
    ShapeDef def = shape(Kind::Circle);
    def.radius = radius;
    return def;
}

// Closing the chain raises the number of points it needs: two make an open chain but not a loop.
ShapeDef loopOf(std::vector<Vec2> points) {
    ShapeDef def = shape(Kind::Chain, std::move(points));
    def.loop = true;
    return def;
}

// Points are counted after repeats are dropped: four points in two places fail as fewer than 3.
// Three distinct points in a line pass that count and fail for having no area. In the concave case
// (1, 0.5) dips in between the two upper corners.
INSTANTIATE_TEST_SUITE_P(
    Cases, PhysicsBadShape,
    testing::Values(
        BadCase{"FlatBox", withSize({1, 0}), "box needs a width and height"},
        BadCase{"NegativeBox", withSize({-1, 1}), "box needs a width and height"},
        BadCase{"NanBox", withSize({NAN, 1}), "non-finite"},
        BadCase{"ZeroCircle", withRadius(0), "positive radius"},
        BadCase{"TwoPointPolygon", shape(Kind::Polygon, {{0, 0}, {1, 0}}), "at least 3"},
        BadCase{"RepeatedPoints", shape(Kind::Polygon, {{0, 0}, {0, 0}, {1, 1}, {1, 1}}),
                "at least 3"},
        BadCase{"StraightPolygon", shape(Kind::Polygon, {{0, 0}, {1, 1}, {2, 2}}), "no area"},
        BadCase{"ConcavePolygon", shape(Kind::Polygon, {{0, 0}, {2, 0}, {2, 2}, {1, 0.5f}, {0, 2}}),
                "not convex"},
        BadCase{"OnePointChain", shape(Kind::Chain, {{0, 0}}), "at least 2"},
        BadCase{"TwoPointLoop", loopOf({{0, 0}, {1, 0}}), "at least 3"},
        BadCase{"InfiniteChain", shape(Kind::Chain, {{0, 0}, {INFINITY, 0}}), "non-finite"}),
    [](const auto& info) { return std::string(info.param.name); });

struct PlaceCase {
    const char* name;
    ShapeDef def;
    std::vector<Vec2> inside, outside;  // relative to the body at (3, 4)
};

class PhysicsShapePlace : public testing::TestWithParam<PlaceCase> {};

TEST_P(PhysicsShapePlace, CoversExactlyItsArea) {
    PhysicsWorld world;
    BodyId body = staticBody(world, {3, 4});
    ShapeId id = world.addShape(body, GetParam().def);
    ASSERT_NE(id, 0u);
    EXPECT_EQ(world.bodyOf(id), body);
    // The answer must be the one id, once. For the polygon that is split into pieces this shows
    // that the pieces are still one shape to the caller, even where they meet.
    for (Vec2 p : GetParam().inside) {
        EXPECT_EQ(world.shapesAt(p + Vec2{3, 4}), std::vector<ShapeId>{id}) << p.x << "," << p.y;
    }
    for (Vec2 p : GetParam().outside) {
        EXPECT_TRUE(world.shapesAt(p + Vec2{3, 4}).empty()) << p.x << "," << p.y;
    }
}

ShapeDef turnedBox() {
    ShapeDef def = withSize({4, 1});
    def.offset = {1, 0};
    // The turn is about the box's own centre, so it covers x from 0.5 to 1.5 and y from -2 to 2.
    // Unturned it would reach from -1 to 3 across and only 0.5 up, and all four test points would
    // give the opposite answer.
    def.angle = 3.14159265f / 2;  // 1 wide, 4 tall, centred at (1, 0)
    return def;
}

ShapeDef offsetCircle() {
    ShapeDef def = withRadius(1);
    def.offset = {-2, 0};
    return def;
}

// Several points lie just beside an edge. The triangle's long side is x + y = 2, so (0.9, 0.9) is
// in and (1.2, 1.2) is out. (-3, 0.9) is inside the square around the circle but about 1.35 from
// its centre, so it tells a round shape from its bounds.
INSTANTIATE_TEST_SUITE_P(
    Kinds, PhysicsShapePlace,
    testing::Values(
        PlaceCase{"TurnedOffsetBox", turnedBox(), {{1, 1.8f}, {1, -1.8f}}, {{0, 0}, {2.2f, 0}}},
        PlaceCase{"OffsetCircle", offsetCircle(), {{-2, 0.9f}, {-2.9f, 0}}, {{0, 0}, {-3, 0.9f}}},
        PlaceCase{"ClockwiseTriangle",
                  shape(Kind::Polygon, {{0, 0}, {0, 2}, {2, 0}}),
                  {{0.3f, 0.3f}, {0.9f, 0.9f}},
                  {{1.2f, 1.2f}, {-0.1f, 0.5f}}},
        PlaceCase{"TwelveSidedSplitUp",
                  shape(Kind::Polygon, regularPolygon(12, 2)),
                  {{0, 0}, {1.8f, 0}, {-1.8f, 0}, {0, 1.8f}, {0, -1.8f}, {1.2f, -1.2f}},
                  {{2.1f, 0}, {1.6f, 1.6f}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PhysicsShapeToggle, DisabledShapesAreNotFound) {
    PhysicsWorld world;
    BodyId body = staticBody(world);
    ShapeDef def = withSize({2, 2});
    def.enabled = false;
    ShapeId id = world.addShape(body, def);
    // A shape made disabled is still a real shape with its own id, which is how it can be enabled
    // later.
    ASSERT_NE(id, 0u);
    EXPECT_TRUE(world.shapesAt({0, 0}).empty());
    world.setShapeEnabled(id, true);
    EXPECT_EQ(world.shapesAt({0, 0}), std::vector<ShapeId>{id});
    world.removeShape(id);
    EXPECT_TRUE(world.shapesAt({0, 0}).empty());
    // After removal the id belongs to no body and reads as 0.
    EXPECT_EQ(world.bodyOf(id), 0u);
}

struct TerrainCase {
    const char* name;
    std::vector<Vec2> points;
    bool loop;
};

class PhysicsChainTerrain : public testing::TestWithParam<TerrainCase> {};

// Each pair of drawings is the same ground with its points listed in opposite order, and both must
// hold the crate. It falls 2.5 units in about 0.7 seconds, so 150 steps leave over two seconds to
// come to rest at half its height, 0.5. At x = 0.3 it spans -0.2 to 0.8 and so lies across the
// open chains' joint at 0.
TEST_P(PhysicsChainTerrain, HoldsAFallingBody) {
    PhysicsWorld world;
    BodyId ground = staticBody(world);
    ShapeDef terrain = shape(Kind::Chain, GetParam().points);
    terrain.loop = GetParam().loop;
    ASSERT_NE(world.addShape(ground, terrain), 0u);

    BodyDef def;
    def.position = {0.3f, 3};
    BodyId crate = world.createBody(def);
    world.addShape(crate, withSize({1, 1}));
    for (int i = 0; i < 150; ++i) world.step(kStep);
    EXPECT_NEAR(world.position(crate).y, 0.5f, 0.05f);
    EXPECT_NEAR(world.velocity(crate).y, 0, 0.05f);
}

INSTANTIATE_TEST_SUITE_P(
    Drawings, PhysicsChainTerrain,
    testing::Values(TerrainCase{"LeftToRight", {{-10, 3}, {-4, 0}, {0, 0}, {4, 0}, {10, 3}}, false},
                    TerrainCase{"RightToLeft", {{10, 3}, {4, 0}, {0, 0}, {-4, 0}, {-10, 3}}, false},
                    TerrainCase{
                        "LoopCounterClockwise", {{-10, -2}, {10, -2}, {10, 0}, {-10, 0}}, true},
                    TerrainCase{"LoopClockwise", {{-10, 0}, {10, 0}, {10, -2}, {-10, -2}}, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PhysicsChainTerrain, BodyRollsAcrossChainJointsWithoutFlicker) {
    PhysicsWorld world;
    BodyId ground = staticBody(world);
    std::vector<Vec2> points;
    // A joint at every whole x makes twenty straight pieces in one level line, and the ball starts
    // already resting on it.
    for (int x = -10; x <= 10; ++x) points.push_back({static_cast<float>(x), 0});
    ASSERT_NE(world.addShape(ground, shape(Kind::Chain, points)), 0u);
    BodyDef def;
    def.position = {-8, 0.5f};
    BodyId ball = world.createBody(def);
    world.addShape(ball, withRadius(0.5f));
    world.setVelocity(ball, {10, 0});
    int enters = 0, exits = 0;
    // At 10 units a second for 1.6 seconds the ball can get no further than x = 8, short of the
    // chain's end at 10, so running off the end cannot cause an exit.
    for (int i = 0; i < 80; ++i) {
        world.step(kStep);
        for (const ContactEvent& e : world.takeEvents()) {
            // Each comparison adds 1 or 0. One enter and no exit mean that the chain counts as a
            // single contact while the ball passes from piece to piece.
            enters += e.kind == ContactEvent::Kind::CollisionEnter;
            exits += e.kind == ContactEvent::Kind::CollisionExit;
        }
    }
    EXPECT_GT(world.position(ball).x, 2);  // it crossed many joints
    EXPECT_EQ(enters, 1);
    EXPECT_EQ(exits, 0);
}

}  // namespace
