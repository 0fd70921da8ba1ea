// What the front-end tests share: a world with the game's own front-end scenes (the game scene
// and the stage layouts stand in as empty scenes, so a stage start can be seen without playing
// it), a save folder of its own, the keeper of the save data, and taps on named controls.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "core/game_manager.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/mixer_controls.h"
#include "engine/base/store.h"
#include "engine/render/draw_system.h"
#include "engine/scene/world.h"
#include "engine/ui/interface_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "support/test_support.h"

namespace {

inline std::string readSourceFile(const std::string& relative) {
    std::ifstream in(testing_support::sourceContentFolder() + "/" + relative, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The five front-end scenes as they are in the game, beside stand-ins for the stage scenes.
// Made once: every world of the tests shares the parsed files.
inline std::shared_ptr<eng::ContentLibrary> frontContent() {
    static testing_support::TempDir dir;
    static std::shared_ptr<eng::ContentLibrary> library;
    if (library) return library;
    const char* scenes[] = {"TitleScene", "OpeningScene", "StartScene", "EndingScene",
                            "ThankYouScene"};
    std::vector<std::pair<std::string, std::string>> files;
    std::string catalog = "scenes:\n";
    for (const char* s : scenes) {
        std::string file = std::string("scenes/") + s + ".yaml";
        files.push_back({file, readSourceFile(file)});
        catalog += std::string("  ") + s + ": " + file + "\n";
    }
    const char* standIns[] = {"InGame", "Stage1", "Stage2", "Stage3", "Stage4", "Stage5"};
    for (const char* s : standIns) {
        std::string file = std::string("scenes/") + s + ".yaml";
        files.push_back({file, std::string("objects:\n  - name: ") + s + "Root\n"});
        catalog += std::string("  ") + s + ": " + file + "\n";
    }
    // The keeper the title takes from its template.
    files.push_back({"templates/GameManager.yaml", readSourceFile("templates/GameManager.yaml")});
    catalog += "templates:\n  GameManager: templates/GameManager.yaml\n";
    files.push_back({"catalog.yaml", catalog});
    library = testing_support::makeContent(dir, files);
    return library;
}

struct FrontWorld {
    testing_support::TempDir dir;
    std::shared_ptr<eng::Store> store = std::make_shared<eng::Store>();
    eng::World world;
    std::shared_ptr<eng::DrawSystem> draw = std::make_shared<eng::DrawSystem>(nullptr, 1280, 720);
    std::shared_ptr<eng::InterfaceSystem> ui = std::make_shared<eng::InterfaceSystem>();

    FrontWorld() {
        store->open(saveFolder());
        world.setStore(store);
        world.addSystem(draw);
        world.addSystem(ui);
        world.setContent(frontContent());
        testing_support::mainMixer().reset();
    }
    std::string saveFolder() const { return dir.path() + "/save"; }

    // The keeper as the game makes it: with the title scene, where it starts on a fresh save
    // and is kept across every later load, its rank lines as the title scene sets them.
    GameManager& keeper() {
        if (GameManager* gm = world.findObjectOfType<GameManager>().get()) return *gm;
        open("TitleScene");
        world.frame();
        return *world.findObjectOfType<GameManager>();
    }
    void open(const char* scene) { ASSERT_TRUE(world.loadSceneNow(scene)) << scene; }
    void frames(int n) { testing_support::runFrames(world, n); }
    void seconds(float s) { frames(static_cast<int>(std::lround(s * 60))); }
    std::string scene() const {
        std::string all;
        for (const auto& n : world.openSceneNames()) all += (all.empty() ? "" : "+") + n;
        return all;
    }

    eng::GameObject& object(const std::string& name) {
        eng::GameObject* obj = world.find(name).get();
        EXPECT_TRUE(obj) << name;
        return obj ? *obj : world.createObject("missing " + name);
    }
    template <class T>
    T& component(const std::string& name) {
        return *object(name).getComponent<T>();
    }
    int plays(const std::string& sound) { return component<eng::AudioSource>(sound).playCount(); }

    // A press and a release on the middle of a named control, over two frames.
    void tapOn(const std::string& name) {
        ui->layout(world);
        eng::Vec2 at = component<eng::RectTransform>(name).pointAt({0.5f, 0.5f});
        tapAt(at);
    }
    void tapAt(eng::Vec2 at) {
        world.input().pointerDown(at);
        world.frame();
        world.input().pointerUp(at);
        world.frame();
    }
    eng::Vec2 centre() const { return {640, 360}; }

    // What a fresh start of the game would read from the save folder.
    int durable(const std::string& key) const {
        eng::Store fresh;
        fresh.open(saveFolder());
        return fresh.getInt(key);
    }
};

}  // namespace
