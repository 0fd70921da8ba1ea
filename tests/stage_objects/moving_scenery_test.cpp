// Moving scenery: Repetition goes back and forth along its own axis and turns by the world
// distance from home, Rotation turns steadily, both only while the stage is playable; Scroll
// drifts whatever the time scale and is replaced by a fresh copy past its end. Goal is a marker.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/stage_manager.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/registry.h"
#include "stage_objects/goal.h"
#include "stage_objects/repetition.h"
#include "stage_objects/rotation.h"
#include "stage_objects/scroll.h"
#include "stage_scene.h"

namespace {

// A stage with the stage flow in it; play is opened after the first frame.
struct MoverStage : StageScene {
    explicit MoverStage(const std::string& objects)
        : StageScene(
              "objects:\n  - name: StageManager\n    components:\n      - StageManager: {}\n" +
              objects) {
        frames(1);                   // everything starts
        stage().stopAllSequences();  // keep the flags where the test puts them
        stage().isPlayable = true;
    }
    StageManager& stage() { return get<StageManager>("StageManager"); }
    eng::Vec3 pos(const std::string& name) { return obj(name).transform.position(); }
};

std::string mover(const std::string& component, float rotation = 0) {
    return "  - name: Mover\n    rotation: " + std::to_string(rotation) +
           "\n    components:\n      - SpriteRenderer: {}\n      - " + component + "\n";
}

struct Trip {
    std::string repetition;
    float rotation;
    std::vector<eng::Vec2> positions;  // after each frame of play
};
class StageObjectsRepetition : public ::testing::TestWithParam<Trip> {};

TEST_P(StageObjectsRepetition, StepsAlongItsOwnAxisAndTurnsByTheWorldDistanceFromHome) {
    MoverStage s(mover(GetParam().repetition, GetParam().rotation));
    for (size_t i = 0; i < GetParam().positions.size(); ++i) {
        s.frames(1);
        eng::Vec3 p = s.pos("Mover");
        EXPECT_NEAR(p.x, GetParam().positions[i].x, 1e-4) << "frame " << i + 1;
        EXPECT_NEAR(p.y, GetParam().positions[i].y, 1e-4) << "frame " << i + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StageObjectsRepetition,
    ::testing::Values(
        Trip{"Repetition: {speed: 1, moveRange: 3}",
             0,
             {{0, 1}, {0, 2}, {0, 3}, {0, 2}, {0, 1}, {0, 0}, {0, -1}, {0, -2}, {0, -3}, {0, -2}}},
        Trip{"Repetition: {moveType: horizontal, speed: 0.5, moveRange: 1, offSet: 0.25}",
             0,
             {{0.75f, 0},
              {1.25f, 0},
              {0.75f, 0},
              {0.25f, 0},
              {-0.25f, 0},
              {-0.75f, 0},
              {-1.25f, 0},
              {-0.75f, 0}}},
        // An offset beyond the range turns it every frame: it trembles at its offset.
        Trip{
            "Repetition: {speed: 1, moveRange: 3, offSet: 5}", 0, {{0, 6}, {0, 5}, {0, 6}, {0, 5}}},
        // Turned 60 degrees: it steps along its own x but turns when the world x is 1 from home.
        Trip{"Repetition: {moveType: horizontal, speed: 1, moveRange: 1}",
             60,
             {{0.5f, 0.8660254f}, {1, 1.7320508f}, {0.5f, 0.8660254f}, {0, 0}}}));

TEST(StageObjectsMovers, AHorizontalMoverIsMirroredExactlyWhileHeadingTowardsPlusX) {
    MoverStage s(mover("Repetition: {moveType: horizontal, speed: 1, moveRange: 2, flip: true}") +
                 "  - name: Lift\n    components:\n      - SpriteRenderer: {}\n"
                 "      - Repetition: {speed: 1, moveRange: 2, flip: true}\n");
    auto& sr = *s.obj("Mover").getComponent<eng::SpriteRenderer>();
    auto& rep = *s.obj("Mover").getComponent<Repetition>();
    std::vector<bool> mirrored, heading;
    for (int i = 0; i < 6; ++i) {
        s.frames(1);
        mirrored.push_back(sr.flipX);
        heading.push_back(rep.goOn);
    }
    EXPECT_EQ(mirrored, heading);
    EXPECT_EQ(mirrored, (std::vector<bool>{true, false, false, false, false, true}));
    EXPECT_FALSE(s.obj("Lift").getComponent<eng::SpriteRenderer>()->flipX) << "vertical: never";
}

TEST(StageObjectsMovers, StandsStillWhileTheStageIsNotPlayable) {
    MoverStage s(mover("Repetition: {speed: 1, moveRange: 3}") +
                 "  - name: Wheel\n    components:\n      - Rotation: {speed: 5}\n");
    s.stage().isPlayable = false;  // paused, dying or at the goal
    s.frames(30);
    EXPECT_EQ(s.pos("Mover"), eng::Vec3(0, 0, 0));
    EXPECT_NEAR(s.obj("Wheel").transform.angleZ(), 0, 1e-4);
}

struct Turn {
    const char* rotation;
    float angleAfterTenFrames;  // degrees, 0..360
};
class StageObjectsRotation : public ::testing::TestWithParam<Turn> {};

TEST_P(StageObjectsRotation, TurnsItsSpeedInDegreesEachFrame) {
    MoverStage s(std::string("  - name: Wheel\n    rotation: 10\n    components:\n      - ") +
                 GetParam().rotation + "\n");
    s.frames(10);
    EXPECT_NEAR(s.obj("Wheel").transform.angleZ(), GetParam().angleAfterTenFrames, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(Cases, StageObjectsRotation,
                         ::testing::Values(Turn{"Rotation: {speed: 2}", 350},  // right: clockwise
                                           Turn{"Rotation: {moveType: left, speed: 2}", 30},
                                           Turn{"Rotation: {moveType: right, speed: 0.5}", 5}));

std::string cloud(float x, const std::string& fields) {
    return "  - name: Cloud\n    position: [" + std::to_string(x) +
           ", 0]\n    components:\n      - Scroll: {" + fields + "}\n";
}

TEST(StageObjectsScroll, PastItsEndAFreshCopyTakesOverAtTheStartEvenWhilePaused) {
    MoverStage s(cloud(0, "scrollSpeed: 1, startPos: [-5, 2, 0], endPos: [2.5, 0, 0]"));
    s.world.time().timeScale = 0;  // counted in frames: the pause does not stop it
    EXPECT_EQ(s.pos("Cloud"), eng::Vec3(1, 0, 0));
    s.frames(1);
    EXPECT_EQ(s.pos("Cloud"), eng::Vec3(2, 0, 0));
    s.frames(1);  // x = 3: past the end
    ASSERT_EQ(s.all("Cloud").size(), 1u);
    EXPECT_EQ(s.pos("Cloud"), eng::Vec3(-5, 2, 0));
    s.frames(1);
    EXPECT_EQ(s.pos("Cloud"), eng::Vec3(-4, 2, 0)) << "the copy scrolls on with the same settings";
    s.frames(7);  // at x = 3 again: the loop goes on
    ASSERT_EQ(s.all("Cloud").size(), 1u);
    EXPECT_EQ(s.pos("Cloud"), eng::Vec3(-5, 2, 0));
}

TEST(StageObjectsScroll, ScrollsVerticallyWhenAsked) {
    MoverStage s(cloud(0,
                       "scrollSpeed: 0.5, verticalScroll: true, startPos: [0, -4, 0], "
                       "endPos: [0, 1, 0]"));
    EXPECT_EQ(s.pos("Cloud"), eng::Vec3(0, 0.5f, 0));
    s.frames(1);
    EXPECT_EQ(s.pos("Cloud"), eng::Vec3(0, -4, 0));
}

// Only reaching the end in the positive direction counts.
struct Backwards {
    float startX;
    bool replacedAtOnce;
};
class StageObjectsScrollBackwards : public ::testing::TestWithParam<Backwards> {};

TEST_P(StageObjectsScrollBackwards, ANegativeSpeedIsReplacedOnlyWhenItStartsAtTheEnd) {
    MoverStage s(
        cloud(GetParam().startX, "scrollSpeed: -1, startPos: [-9, 9, 0], endPos: [3, 0, 0]"));
    if (GetParam().replacedAtOnce) {
        EXPECT_EQ(s.pos("Cloud"), eng::Vec3(-9, 9, 0));
    } else {
        s.frames(99);
        EXPECT_EQ(s.all("Cloud").size(), 1u);
        EXPECT_EQ(s.pos("Cloud").x, GetParam().startX - 100);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, StageObjectsScrollBackwards,
                         ::testing::Values(Backwards{5, true}, Backwards{4, true},
                                           Backwards{0, false}));

TEST(StageObjectsGoal, IsAMarkerWithoutSettingsOrBehaviour) {
    const eng::TypeInfo* info = eng::Registry::instance().find("Goal");
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(info->fields.empty());
    MoverStage s(
        "  - name: Goal\n    tag: Goal\n    position: [4, 1]\n    components:\n"
        "      - Goal: {}\n");
    s.frames(10);
    EXPECT_EQ(s.pos("Goal"), eng::Vec3(4, 1, 0));
    EXPECT_TRUE(s.obj("Goal").getComponent<Goal>());
}

}  // namespace
