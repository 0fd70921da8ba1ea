// The aim guide: while charging, its dots lie on the flight the release gives, in both operation
// types (each real position, frame by frame until the first contact, within a tenth of a unit of
// the previewed path), step for step from the ground and the air, upward, level and downward, at
// low and full power, in the sea, space and thunder zones; it stops before a wall with a mark
// there, hides when no launch is aimed, and the setting switches it off (a save without the key
// shows it).
#include "player/aim_guide.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/physics/body_components.h"
#include "engine/physics/physics_system.h"
#include "engine/scene/registry.h"
#include "player_world.h"

namespace {

// Counts the physics steps: the n-th flight step's place is the preview's n-th point.
class StepCount : public eng::Component {
  public:
    int steps = 0;
    void fixedUpdate() override { ++steps; }
};
ENG_REGISTER(StepCount, t) {
    t.field("steps", &StepCount::steps);
}

float distanceToPath(eng::Vec2 p, const std::vector<eng::Vec2>& path) {
    float best = std::numeric_limits<float>::max();
    for (size_t i = 1; i < path.size(); ++i) {
        const eng::Vec2 a = path[i - 1], ab = path[i] - a;
        const float len2 = ab.x * ab.x + ab.y * ab.y;
        float t = len2 > 0 ? ((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / len2 : 0;
        t = std::fmax(0.f, std::fmin(1.f, t));
        const eng::Vec2 q = a + ab * t;
        best = std::fmin(best, std::hypot(p.x - q.x, p.y - q.y));
    }
    return best;
}

struct FlightCase {
    int operationType;
    eng::Vec2 drag;  // pixels
    int heldFrames;
};

class AimGuideFlight : public testing::TestWithParam<FlightCase> {};

TEST_P(AimGuideFlight, TheDotsLieOnTheRealFlightInTheOpenAir) {
    const FlightCase c = GetParam();
    PlayerWorld w;
    w.mc->gravity = 4;  // free flight as in a stage
    w.save().operationType = c.operationType;
    w.charge(c.drag, c.heldFrames);
    auto guide = w.world.find("AimGuide")->getComponent<AimGuide>();
    const FlightPreview preview = guide->Preview();
    ASSERT_GE(preview.points.size(), 40u) << "about a second of flight";
    EXPECT_FALSE(preview.blocked);
    EXPECT_TRUE(w.world.find("AimDot1")) << "the first dot is shown while aiming";

    std::vector<eng::Vec2> path{w.player->transform.position().xy()};
    path.insert(path.end(), preview.points.begin(), preview.points.end());
    w.release();
    // The first dot points the way the ball goes: along the drag, or against it in pull mode.
    const eng::Vec2 way = preview.points[4] - path.front();
    const float side = c.operationType == 1 ? -1.f : 1.f;
    EXPECT_GT((way.x * c.drag.x + way.y * c.drag.y) * side, 0);
    for (int frame = 0; frame < 55; ++frame) {
        w.frames(1);
        const eng::Vec2 at = w.player->transform.position().xy();
        EXPECT_LE(distanceToPath(at, path), 0.1f)
            << "frame " << frame << " at " << at.x << ", " << at.y;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, AimGuideFlight,
                         testing::Values(FlightCase{0, {120, 80}, 40}, FlightCase{0, {-90, 40}, 22},
                                         FlightCase{0, {100, -20}, 12},
                                         FlightCase{1, {-120, -80}, 40},
                                         FlightCase{1, {60, -100}, 25}));

enum class Zone { None, Sea, Space, Thunder, SeaAhead };

struct StepCase {
    const char* name;
    Zone zone;
    bool onGround;   // charged resting on a floor, else hanging in the air
    eng::Vec2 drag;  // pixels
    int heldFrames;  // 40 is a full charge outside thunder
};

class AimGuideSteps : public testing::TestWithParam<StepCase> {};

TEST_P(AimGuideSteps, EachFlightStepIsWhereThePreviewSaid) {
    const StepCase c = GetParam();
    PlayerWorld w;
    w.mc->gravity = 4;
    auto zone = [&](const char* tag, eng::Vec2 at, eng::Vec2 size) {
        auto& o = w.world.createObject(tag);
        o.tag = tag;
        o.transform.setPosition({at.x, at.y, 0});
        auto& box = o.addComponent<eng::BoxCollider2D>();
        box.size = size;
        box.setTrigger(true);
        eng::PhysicsSystem::of(w.world).rebuildCollider(box);  // the shape takes the new size
    };
    switch (c.zone) {
        case Zone::Sea:
            zone("Sea", {0, 0}, {80, 80});
            break;
        case Zone::Space:
            zone("Space", {0, 0}, {80, 80});
            break;
        case Zone::Thunder:
            zone("ThunderArea", {0, 0}, {80, 80});
            break;
        case Zone::SeaAhead:
            zone("Sea", {14, 0}, {16, 40});
            break;  // flown into mid-way
        case Zone::None:
            break;
    }
    if (c.onGround) {
        auto& floor = w.world.createObject("Floor");
        floor.transform.setPosition({0, -1, 0});
        auto& box = floor.addComponent<eng::BoxCollider2D>();
        box.size = {60, 1};
        eng::PhysicsSystem::of(w.world).rebuildCollider(box);
    }
    auto& counter = w.player->addComponent<StepCount>();
    w.frames(c.onGround ? 60 : 2);  // settles on the floor; the zones report the ball inside
    w.charge(c.drag, c.heldFrames);
    const FlightPreview preview = w.world.find("AimGuide")->getComponent<AimGuide>()->Preview();
    // About a second of flight, or the flight up to where it first touches the floor.
    ASSERT_TRUE(preview.points.size() >= 40u || preview.blocked) << preview.points.size();
    w.release();
    const int released = counter.steps;
    for (int frame = 0; frame < 60; ++frame) {
        w.frames(1);
        const int step = counter.steps - released;  // flight steps so far
        if (step < 1) continue;
        if (static_cast<size_t>(step) > preview.points.size()) break;  // the first contact
        const eng::Vec2 at = w.player->transform.position().xy();
        const eng::Vec2 want = preview.points[static_cast<size_t>(step - 1)];
        EXPECT_LE(std::hypot(at.x - want.x, at.y - want.y), 0.1f)
            << "step " << step << " at " << at.x << ", " << at.y << ", previewed " << want.x << ", "
            << want.y;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, AimGuideSteps,
    testing::Values(StepCase{"AirUpFull", Zone::None, false, {120, 80}, 40},
                    StepCase{"AirLevel", Zone::None, false, {150, 0}, 20},
                    StepCase{"AirDown", Zone::None, false, {60, -100}, 25},
                    StepCase{"GroundUpFull", Zone::None, true, {40, 120}, 40},
                    StepCase{"GroundShortHop", Zone::None, true, {100, 60}, 12},
                    StepCase{"GroundLevelish", Zone::None, true, {150, 10}, 30},
                    StepCase{"PastFullCharge", Zone::None, false, {90, 90}, 90},
                    StepCase{"SeaUp", Zone::Sea, false, {80, 100}, 30},
                    StepCase{"SeaDown", Zone::Sea, false, {100, -60}, 40},
                    StepCase{"SeaFromTheFloor", Zone::Sea, true, {60, 100}, 40},
                    StepCase{"IntoTheSea", Zone::SeaAhead, false, {150, 20}, 30},
                    StepCase{"SpaceUp", Zone::Space, false, {100, 40}, 30},
                    StepCase{"SpaceDown", Zone::Space, false, {-80, -60}, 40},
                    StepCase{"ThunderUp", Zone::Thunder, false, {100, 50}, 5},
                    StepCase{"ThunderFull", Zone::Thunder, true, {60, 100}, 8}),
    [](const testing::TestParamInfo<StepCase>& info) { return std::string(info.param.name); });

// A hold past full charge launches exactly as a full charge: the same velocity after the release.
TEST(AimGuide, AHoldPastFullChargeLaunchesAsAFullCharge) {
    eng::Vec2 after[2];
    const int held[2] = {40, 200};
    for (int i = 0; i < 2; ++i) {
        PlayerWorld w;
        w.mc->gravity = 4;
        w.charge({100, 60}, held[i]);
        EXPECT_EQ(w.mc->speed, w.mc->speedMax);
        w.release();
        w.frames(3);
        after[i] = w.rb->velocity();
    }
    EXPECT_NEAR(after[0].x, after[1].x, 1e-4f);
    EXPECT_NEAR(after[0].y, after[1].y, 1e-4f);
}

TEST(AimGuide, StopsBeforeTheFirstSolidItMeets) {
    PlayerWorld w;
    w.mc->gravity = 4;
    auto& wall = w.world.createObject("Wall");
    wall.transform.setPosition({6, 0, 0});
    wall.addComponent<eng::BoxCollider2D>().size = {1, 20};
    w.frames(1);
    w.charge({150, 30}, 40);
    const FlightPreview preview = w.world.find("AimGuide")->getComponent<AimGuide>()->Preview();
    EXPECT_TRUE(preview.blocked);
    ASSERT_FALSE(preview.points.empty());
    for (eng::Vec2 p : preview.points) EXPECT_LT(p.x, 6 - 0.5f + 0.15f) << "short of the wall";
    w.frames(1);
    auto landing = w.world.find("AimLanding");
    ASSERT_TRUE(landing) << "the landing is marked";
    EXPECT_NEAR(landing->transform.position().x, preview.points.back().x, 0.01f);
}

TEST(AimGuide, HidesWithoutAnAimAndWhenTheSettingIsOff) {
    {
        PlayerWorld w;
        w.charge({2, 1}, 20);  // a drag shorter than 5 pixels aims nothing
        EXPECT_FALSE(w.world.find("AimDot1"));
        w.release();
        w.charge({100, 50}, 20);
        EXPECT_TRUE(w.world.find("AimDot1"));
        w.release();
        EXPECT_FALSE(w.world.find("AimDot1")) << "gone with the launch";
    }
    {
        PlayerWorld w;
        w.world.store().setInt("AimGuide", 0);
        w.world.find("AimGuide")->getComponent<AimGuide>()->start();  // the stage's start
        w.charge({100, 50}, 20);
        EXPECT_FALSE(w.world.find("AimDot1"));
    }
}

}  // namespace
