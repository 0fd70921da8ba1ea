// The game scene as the stage select opens it, for the tests of the stage flow, the HUD, the
// buttons and the advertisements: a save-data keeper that survives scene loads, then "InGame"
// with the small test layout "StageFlowTest" beside it, run frame by frame on the fixed clock
// with the advertising stand-in ticking along as the application ticks it.
#pragma once

#include <cmath>
#include <memory>
#include <string>

#include "core/game_manager.h"
#include "core/stage_manager.h"
#include "engine/audio/audio_source.h"
#include "engine/platform/ads.h"
#include "engine/render/draw_system.h"
#include "engine/scene/world.h"
#include "engine/ui/interface_system.h"
#include "engine/ui/rect_transform.h"
#include "support/test_support.h"

namespace {

constexpr float kFrameSeconds = 1.0f / 60.0f;

int framesFor(float seconds) {
    return static_cast<int>(std::lround(seconds * 60.0f));
}

class InGameScene {
  public:
    // The start sequence's lead-in: 0.5 s, the cover's 1 s fade, 0.2 s and 0.3 s.
    static constexpr float kLeadIn = 2.0f;

    InGameScene() {
        eng::ads::Service::instance().reset();
        store->open(dir.path());
        world.setStore(store);
        world.setContent(testing_support::sourceContent());
        world.addSystem(draw);
        // Lays the interface out and routes the pointer to controls.
        world.addSystem(std::make_shared<eng::InterfaceSystem>());
        auto& keeperObject = world.createObject("GameManager");
        keeper = &keeperObject.addComponent<GameManager>();
        keeper->_audioMixer.name = "MainMixer";
        keeper->rankSS_stage1 = 110;
        keeper->rankS_stage1 = 100;
        keeper->rankA_stage1 = 90;
        keeper->rankB_stage1 = 60;
        world.dontDestroyOnLoad(keeperObject);
        world.frame();  // the keeper's start-up writes the fresh set
        loaded = world.loadSceneNow("InGame") && world.loadSceneNow("StageFlowTest", true);
        flow = StageManager::Instance().get();
    }

    void run(int frames) {
        for (int i = 0; i < frames; ++i) {
            world.frame(kFrameSeconds);
            eng::ads::Service::instance().tick(kFrameSeconds);
        }
    }
    void runSeconds(float seconds) { run(framesFor(seconds)); }
    // Runs the first frame and the whole lead-in: play is open afterwards.
    void startPlaying() { run(1 + framesFor(kLeadIn)); }

    // Any object of the open scenes by name, shown or hidden.
    eng::GameObject& object(const std::string& name) const {
        for (const auto& o : world.allObjects())
            if (o->name == name && !o->destroyRequested()) return *o;
        static eng::GameObject none("none");
        ADD_FAILURE() << "no object named " << name;
        return none;
    }
    template <class T>
    T& component(const std::string& objectName) const {
        return *object(objectName).getComponent<T>();
    }
    int plays(const std::string& sound) const {
        return component<eng::AudioSource>(sound).playCount();
    }
    bool playing(const std::string& sound) const {
        return component<eng::AudioSource>(sound).isPlaying();
    }
    bool shown(const std::string& name) const { return object(name).activeInHierarchy(); }

    // The centre of an interface element in screen pixels, as the last layout pass placed it.
    eng::Vec2 centreOf(const std::string& name) const {
        return component<eng::RectTransform>(name).pointAt({0.5f, 0.5f});
    }
    void press(const std::string& name) {
        world.input().pointerDown(centreOf(name));
        run(1);
    }
    void release(const std::string& name) {
        world.input().pointerUp(centreOf(name));
        run(1);
    }
    void tap(const std::string& name) {
        press(name);
        release(name);
    }

    testing_support::TempDir dir;
    std::shared_ptr<eng::Store> store = std::make_shared<eng::Store>();
    eng::World world;
    std::shared_ptr<eng::DrawSystem> draw = std::make_shared<eng::DrawSystem>(nullptr, 1280, 720);
    GameManager* keeper = nullptr;
    StageManager* flow = nullptr;
    bool loaded = false;
};

}  // namespace
