// What the world's bookkeeping costs as scenes grow: loading a scene file of 1k to 16k objects,
// tearing down as many bodies in one frame, and one idle frame of stage 4 as the game runs it
// headless. Loading and teardown should grow in step with the object count (a slope of about
// 4 from one size to the next); the targets are a 16k-object load under 0.1 s and 4k bodies
// gone in under 5 ms.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/scene_names.h"
#include "engine/audio/sound_system.h"
#include "engine/content/catalog.h"
#include "engine/input/pointer_feed.h"
#include "engine/physics/body_components.h"
#include "engine/physics/physics_system.h"
#include "engine/render/draw_system.h"
#include "engine/scene/world.h"
#include "engine/ui/interface_system.h"

namespace {

namespace fs = std::filesystem;

// A content folder holding one scene, "Big": groups of ten objects (a parent and nine children
// with a box collider each), every one named and placed.
class BigScene {
  public:
    explicit BigScene(int objects) {
        dir_ = fs::temp_directory_path() / ("chargeball-bench-" + std::to_string(objects));
        fs::create_directories(dir_ / "scenes");
        std::ofstream(dir_ / "catalog.yaml") << "scenes:\n  Big: scenes/big.yaml\n";
        std::ofstream out(dir_ / "scenes/big.yaml");
        out << "objects:\n";
        const int groups = objects / 10;
        for (int g = 0; g < groups; ++g) {
            out << "  - name: Group " << g << "\n    position: [" << g << ", 0]\n"
                << "    children:\n";
            for (int i = 0; i < 9; ++i)
                out << "      - name: Item " << g << "-" << i << "\n        position: [0, " << i
                    << "]\n        components:\n          - BoxCollider2D: {size: [1, 1]}\n";
        }
    }
    ~BigScene() {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    // A fresh catalogue each time, so that a load reads and parses the file as a first one does.
    std::shared_ptr<eng::ContentLibrary> open() const {
        std::string err;
        return eng::ContentLibrary::open(dir_.string(), err);
    }

  private:
    fs::path dir_;
};

void BM_SceneLoad(benchmark::State& state) {
    BigScene scene(static_cast<int>(state.range(0)));
    if (!scene.open()) {
        state.SkipWithError("cannot write the scene");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        {
            auto world = std::make_unique<eng::World>();
            world->setContent(scene.open());
            state.ResumeTiming();
            world->loadSceneNow("Big");
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_SceneLoad)
    ->Arg(1000)
    ->Arg(4000)
    ->Arg(16000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

// Bodies each with a box, destroyed together: the frame that takes them away.
void BM_BodyTeardown(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        {
            eng::World world;
            eng::PhysicsSystem::of(world);
            world.createScene("Bodies");
            std::vector<eng::GameObject*> objects;
            for (int i = 0; i < count; ++i) {
                auto& obj = world.createObject("Crate " + std::to_string(i));
                obj.transform.localPosition = {float(i % 100) * 2, float(i / 100) * 2, 0};
                obj.addComponent<eng::Rigidbody2D>();
                obj.addComponent<eng::BoxCollider2D>();
                objects.push_back(&obj);
            }
            world.frame();
            for (auto* obj : objects) world.destroy(*obj);
            state.ResumeTiming();
            world.frame();
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
}
// Linear: 64k bodies cost at most ten times what 8k do.
BENCHMARK(BM_BodyTeardown)
    ->Arg(1000)
    ->Arg(4000)
    ->Arg(8000)
    ->Arg(16000)
    ->Arg(64000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

// Stage 4 as `chargeball --headless --scene Stage4` runs it, the ball at rest: one frame.
void BM_Stage4IdleFrame(benchmark::State& state) {
    std::string err;
    auto content = eng::ContentLibrary::open(std::string(CHARGEBALL_SOURCE_DIR) + "/content", err);
    if (!content) {
        state.SkipWithError("no content");
        return;
    }
    eng::World world;
    world.setContent(content);
    world.loadSceneNow("Boot");
    world.frame(0);
    world.addSystem(std::make_shared<eng::PointerFeed>());
    world.addSystem(std::make_shared<eng::DrawSystem>(nullptr, 1280, 720));
    world.addSystem(std::make_shared<eng::InterfaceSystem>());
    world.addSystem(std::make_shared<eng::SoundSystem>(/*openDevice=*/false));
    if (!world.loadSceneNow(names::scene::InGame) || !world.loadSceneNow("Stage4", true)) {
        state.SkipWithError("stage 4 does not load");
        return;
    }
    for (int i = 0; i < 300; ++i) world.frame();  // past the lead-in, the ball at rest
    for (auto _ : state) world.frame();
}
BENCHMARK(BM_Stage4IdleFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
