// --watch: a stage follows its map as a designer saves it, frame by frame on the fixed clock.
#include "app/stage_watch.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/game_manager.h"
#include "engine/content/catalog.h"
#include "engine/platform/ads.h"
#include "engine/scene/tiled_map.h"
#include "engine/scene/world.h"
#include "player/move_controller.h"
#include "support/test_support.h"

namespace {

// The tests' small stage, written as a map into a folder of its own over the game's content.
class WatchedStage {
  public:
    WatchedStage() {
        eng::ads::Service::instance().reset();
        dir.write("catalog.yaml", "scenes:\n  StageWatchTest: scenes/StageWatchTest.tmj\n");
        std::string err;
        EXPECT_TRUE(content->addFolder(dir.path(), err)) << err;
        std::vector<std::string> errors;
        const eng::ContentValue* layout = content->document("scenes/StageFlowTest.yaml", errors);
        EXPECT_TRUE(layout);
        EXPECT_TRUE(eng::writeTiledMap(*layout, "scenes/StageWatchTest.tmj", map, err)) << err;
        save(map);
        store->open(saveDir.path());
        world.setStore(store);
        world.setContent(content);
        auto& keeper = world.createObject("GameManager");
        keeper.addComponent<GameManager>()._audioMixer.name = "MainMixer";
        world.dontDestroyOnLoad(keeper);
        world.frame();
        loaded = world.loadSceneNow("InGame") && world.loadSceneNow("StageWatchTest", true);
    }

    void save(const std::string& text) const { dir.write("scenes/StageWatchTest.tmj", text); }
    void run(int frames) {
        for (int i = 0; i < frames; ++i) {
            watch.frame(world);
            world.frame(1.0f / 60.0f);
        }
    }
    eng::Vec3 at(const char* name) const {
        eng::ObjectRef o = world.find(name);
        EXPECT_TRUE(o) << name;
        return o ? o->transform.position() : eng::Vec3{};
    }
    // The map with the object `name` moved right by `pixels`.
    std::string moved(const std::string& name, double pixels) const {
        std::string m = map;
        size_t x = m.find("\"x\": ", m.find("\"name\": \"" + name + "\", \"type\""));
        size_t end = m.find(',', x);
        double was = std::stod(m.substr(x + 5, end - x - 5));
        return m.replace(x + 5, end - x - 5, std::to_string(was + pixels));
    }

    testing_support::TempDir dir, saveDir;
    std::shared_ptr<eng::ContentLibrary> content = testing_support::sourceContent();
    std::shared_ptr<eng::Store> store = std::make_shared<eng::Store>();
    eng::World world;
    StageWatch watch{*content};
    std::string map;
    bool loaded = false;
};

TEST(StageWatch, AChangedMapReloadsWithinASecondAndABrokenSaveKeepsTheStage) {
    WatchedStage s;
    ASSERT_TRUE(s.loaded);
    s.run(60);
    const eng::Vec3 coinBefore = s.at("LooseCoin");
    // The ball has reached a checkpoint: after the reload it is back there, not at the start.
    MoveController* mover = s.world.find("Player")->getComponent<MoveController>().get();
    ASSERT_TRUE(mover);
    const eng::Vec3 checkpoint = mover->defaultRespawnPos + eng::Vec3{3, 0, 0};
    mover->checkPoint = checkpoint;

    s.save(s.moved("LooseCoin", 64));  // two units to the right
    s.run(60);
    EXPECT_EQ(s.watch.reloads(), 1);
    EXPECT_EQ(s.watch.problem(), "");
    EXPECT_NEAR(s.at("LooseCoin").x, coinBefore.x + 2, 1e-4);
    s.run(30);
    EXPECT_NEAR(s.at("Player").x, checkpoint.x, 0.5);

    // Saved half-way: told, and the stage plays on as it was.
    s.save(s.map.substr(0, s.map.size() / 2));
    s.run(60);
    EXPECT_EQ(s.watch.reloads(), 1);
    EXPECT_NE(s.watch.problem().find("StageWatchTest.tmj:"), std::string::npos)
        << s.watch.problem();
    EXPECT_TRUE(s.world.isSceneOpen("StageWatchTest"));
    EXPECT_NEAR(s.at("LooseCoin").x, coinBefore.x + 2, 1e-4);

    // A map that reads but names what does not exist is turned down alike.
    std::string unknown = s.map;
    unknown.replace(unknown.find("\"type\": \"\""), 10, "\"type\": \"Nothing\"");
    s.save(unknown);
    s.run(60);
    EXPECT_EQ(s.watch.reloads(), 1);
    EXPECT_NE(s.watch.problem().find("unknown type 'Nothing'"), std::string::npos)
        << s.watch.problem();

    // Saved whole again: loaded, and the message gone.
    s.save(s.moved("LooseCoin", -32));
    s.run(60);
    EXPECT_EQ(s.watch.reloads(), 2);
    EXPECT_EQ(s.watch.problem(), "");
    EXPECT_NEAR(s.at("LooseCoin").x, coinBefore.x - 1, 1e-4);
}

}  // namespace
