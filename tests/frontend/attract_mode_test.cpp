// The title's demo: after 20 s without a touch a stage's shipped clear plays with the title's
// tap line over it; a tap goes back to the title in that same frame; the demos take the stages
// in turn; and nothing of a demo reaches the save folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/game_manager.h"
#include "engine/base/store.h"
#include "engine/render/draw_system.h"
#include "engine/scene/world.h"
#include "engine/ui/interface_system.h"
#include "support/test_support.h"

namespace {

using testing_support::folderBytes;

struct TitleWorld {
    testing_support::TempDir dir;
    std::shared_ptr<eng::Store> store = std::make_shared<eng::Store>();
    eng::World world;
    std::shared_ptr<eng::DrawSystem> draw = std::make_shared<eng::DrawSystem>(nullptr, 1280, 720);

    TitleWorld() {
        store->open(dir.path());
        world.setStore(store);
        world.setContent(testing_support::sourceContent());
        world.addSystem(draw);
        world.addSystem(std::make_shared<eng::InterfaceSystem>());
        world.loadSceneNow("TitleScene");
        world.frame();
        store->flush();  // the fresh save data, as a first session would leave it
    }
    void seconds(float s) { testing_support::runFrames(world, static_cast<int>(s * 60)); }
    bool open(const std::string& scene) const { return world.isSceneOpen(scene); }
    eng::Vec3 ball() const { return world.find("Player")->transform.position(); }
};

TEST(AttractMode, AfterTwentySecondsWithoutATouchAClearPlaysAndATapLeavesAtOnce) {
    TitleWorld t;
    const auto before = folderBytes(t.dir.path());
    ASSERT_EQ(before.count("prefs.txt"), 1u);

    t.seconds(19.9f);
    EXPECT_TRUE(t.open("TitleScene")) << "still waiting";
    t.seconds(0.2f);
    ASSERT_TRUE(t.open("InGame") && t.open("Stage1")) << "the first demo is Stage1's clear";
    EXPECT_TRUE(t.world.input().playingBack());
    EXPECT_TRUE(t.world.find("DemoLine")) << "the title's tap line over the demo";
    EXPECT_FALSE(t.world.find("ReplayMark"));

    // The clear plays: the recorded launches carry the ball off its start.
    const eng::Vec3 start = t.ball();
    t.seconds(12);
    EXPECT_GT(std::abs(t.ball().x - start.x), 5) << "the demo's launches moved the ball";

    // A tap: the title is back at the end of this very frame.
    t.world.input().pointerDown({640, 360});
    t.world.frame();
    EXPECT_TRUE(t.open("TitleScene"));
    EXPECT_FALSE(t.open("InGame"));
    EXPECT_FALSE(t.world.input().playingBack());
    t.world.input().pointerUp({640, 360});
    t.world.frame();

    // The next demo takes the next stage.
    t.seconds(20.1f);
    EXPECT_TRUE(t.open("Stage2"));

    EXPECT_FALSE(t.store->dirty());
    EXPECT_EQ(folderBytes(t.dir.path()), before) << "a demo writes nothing";
}

TEST(AttractMode, ADemoPlayedToItsEndGoesBackToTheTitleSavingNothing) {
    TitleWorld t;
    const auto before = folderBytes(t.dir.path());
    t.seconds(20.1f);
    ASSERT_TRUE(t.open("Stage1"));
    // The whole clear, its goal and the result, then the title by itself.
    int frames = 0;
    while (!t.open("TitleScene") && frames < 60 * 120) {
        t.world.frame();
        ++frames;
    }
    EXPECT_TRUE(t.open("TitleScene"));
    EXPECT_GT(frames, 60 * 50) << "the clear took its time";
    EXPECT_FALSE(t.store->dirty());
    EXPECT_EQ(t.store->getInt("ClearStage"), 0) << "no record, no unlock";
    EXPECT_EQ(folderBytes(t.dir.path()), before) << "no record, no best run, nothing";
}

}  // namespace
