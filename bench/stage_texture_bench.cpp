// Texture memory of a stage as the game opens it on a 1280x720 screen: its pictures are
// rasterised at the size they are drawn, so what it holds follows what it shows. The time is a
// frame of the stage drawn headless; the counters are what the texture cache holds after a
// second of play (textures, megapixels, megabytes).
#include <benchmark/benchmark.h>

#include <string>

#include "engine/content/catalog.h"
#include "engine/platform/display.h"
#include "engine/render/draw_system.h"
#include "engine/scene/world.h"
#include "engine/ui/interface_system.h"

namespace {

void BM_StageTextureMemory(benchmark::State& state, const char* stage) {
    eng::platform::Display display;
    if (!display.open({.width = 1280, .height = 720, .headless = true})) {
        state.SkipWithError("no headless display");
        return;
    }
    std::string err;
    auto content = eng::ContentLibrary::open(std::string(CHARGEBALL_SOURCE_DIR) + "/content", err);
    if (!content) {
        state.SkipWithError(err.c_str());
        return;
    }
    eng::World world;
    world.setContent(content);
    world.loadSceneNow("Boot");
    world.frame();
    world.addSystem(std::make_shared<eng::DrawSystem>(&display.renderer(), 1280, 720));
    world.addSystem(std::make_shared<eng::InterfaceSystem>());
    if (!world.loadSceneNow("InGame") || !world.loadSceneNow(stage, /*additive=*/true)) {
        state.SkipWithError("the stage did not load");
        return;
    }
    for (int i = 0; i < 60; ++i) {
        world.frame();
        display.present();
    }
    for (auto _ : state) {
        world.frame();
        display.present();
    }
    eng::render::TextureStats t = display.renderer().textureStats();
    state.counters["textures"] = static_cast<double>(t.textures);
    state.counters["Mpx"] = static_cast<double>(t.pixels) / 1e6;
    state.counters["MB"] = static_cast<double>(t.bytes) / 1e6;
    state.counters["peakMB"] = static_cast<double>(t.peakBytes) / 1e6;
    state.SetLabel(std::string(stage) + " at 1280x720");
}

BENCHMARK_CAPTURE(BM_StageTextureMemory, Stage1, "Stage1")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StageTextureMemory, Stage4, "Stage4")->Unit(benchmark::kMillisecond);

}  // namespace
