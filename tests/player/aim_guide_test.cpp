// The aim guide: while charging, its dots lie on the flight the release gives, in both operation
// types (each real position, frame by frame until the first contact, within a tenth of a unit of
// the previewed path), it stops before a wall, hides when no launch is aimed, and the setting
// switches it off (a save without the key shows it).
#include "player/aim_guide.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/physics/body_components.h"
#include "player_world.h"

namespace {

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
