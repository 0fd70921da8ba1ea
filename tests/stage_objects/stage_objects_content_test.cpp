// The game's own stage-object content: the four layouts play like stages without a single error
// line, the boss template wakes in its arena, the enemy template keeps chasing while the ball
// stays in range (its range has a still body of its own), and fences stop the wind makers' gusts.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/base/log.h"
#include "engine/physics/body_components.h"
#include "engine/render/draw_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/interface_system.h"
#include "stage_objects/enemy_boss.h"
#include "stage_objects/enemy_search_range.h"
#include "support/test_support.h"

namespace {

using testing_support::runFrames;

// A layout of the real content on a 1280x720 screen, opened as the game opens it (after the
// scene that brings the save-data keeper), past the stage flow's lead-in.
struct Layout {
    eng::log::Capture log;
    eng::World world;
    explicit Layout(const std::string& name) {
        world.setContent(testing_support::sourceContent());
        world.addSystem(std::make_shared<eng::DrawSystem>(nullptr, 1280, 720));
        world.addSystem(std::make_shared<eng::InterfaceSystem>());
        EXPECT_TRUE(world.loadSceneNow("Boot"));
        EXPECT_TRUE(world.loadSceneNow(name));
        runFrames(world, 150);
    }
    eng::GameObject& obj(const std::string& name) { return *world.find(name); }
    size_t errors() const { return log.texts(eng::log::Level::Error).size(); }
};

class StageObjectsContentLayouts : public ::testing::TestWithParam<const char*> {};

TEST_P(StageObjectsContentLayouts, PlaysWithoutErrors) {
    Layout s(GetParam());
    runFrames(s.world, 150);
    for (const auto& e : s.log.texts(eng::log::Level::Error)) ADD_FAILURE() << e;
}

INSTANTIATE_TEST_SUITE_P(Cases, StageObjectsContentLayouts,
                         ::testing::Values("Boss", "Enemies", "Wind", "Movers"));

TEST(StageObjectsContent, TheBossWakesWhenTheBallEntersItsArenaAndRestsWhenItLeaves) {
    Layout s("Boss");
    eng::GameObject& boss = s.obj("Boss");
    eng::GameObject& ball = s.obj("Player");
    ball.transform.setPosition({-2, -2, 0});
    runFrames(s.world, 2);
    auto& k = *boss.getComponent<Enemy_Boss>();
    EXPECT_TRUE(k.stoking);
    EXPECT_EQ(boss.getComponent<eng::SpriteRenderer>()->sprite.path, "art/objects/boss_red.svg");
    EXPECT_TRUE(boss.child("Aura")->activeSelf());
    ball.transform.setPosition({-15, -2, 0});
    runFrames(s.world, 2);
    EXPECT_FALSE(k.stoking);
    EXPECT_FALSE(boss.child("Aura")->activeSelf());
    EXPECT_EQ(s.errors(), 0u);
}

TEST(StageObjectsContent, AnEnemyKeepsChasingWhileTheBallStaysInItsRange) {
    Layout s("Enemies");
    eng::GameObject& enemy = s.obj("Enemy1");
    s.obj("Player").transform.setPosition(enemy.transform.position() + eng::Vec3(5, 0, 0));
    runFrames(s.world, 2);
    auto& range = *enemy.child("SearchRange")->getComponent<Enemy_SearchRange>();
    bool red1 = false, red2 = false;
    for (int i = 0; i < 30; ++i) {
        ASSERT_TRUE(range.stoking) << "frame " << i;
        ASSERT_EQ(enemy.getComponent<eng::Rigidbody2D>()->bodyType, eng::BodyType::Dynamic);
        const std::string& sprite = enemy.getComponent<eng::SpriteRenderer>()->sprite.path;
        red1 = red1 || sprite == "art/objects/enemy_red1.svg";
        red2 = red2 || sprite == "art/objects/enemy_red2.svg";
        runFrames(s.world, 1);
    }
    EXPECT_TRUE(red1 && red2) << "the red blinking went on";
    EXPECT_EQ(s.errors(), 0u);
}

TEST(StageObjectsContent, FencesStopTheGustsExceptAtTheirGap) {
    Layout s("Wind");
    s.obj("Player").transform.setPosition({14, -2, 0});  // out of the way of every gust
    int pastFence = 0, throughGap = 0;  // gust sightings beyond the fences, over 4 s
    for (int frame = 0; frame < 240; ++frame) {
        runFrames(s.world, 1);
        for (const auto& o : s.world.allObjects()) {
            if (o->name != "WindGust" || !o->parent()) continue;
            bool past = o->transform.position().x > -1.5f;
            const std::string& maker = o->parent()->name;
            if (past && (maker == "LowMaker" || maker == "HighMaker")) ++pastFence;
            if (past && maker == "MiddleMaker") ++throughGap;
        }
    }
    EXPECT_EQ(pastFence, 0);
    EXPECT_GT(throughGap, 0);
}

}  // namespace
