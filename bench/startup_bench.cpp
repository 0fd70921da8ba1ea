// From nothing to the first presented frame: open a headless display, read the content, load the
// showcase scene, run and draw one frame.
#include <benchmark/benchmark.h>

#include "engine/content/catalog.h"
#include "engine/platform/display.h"
#include "engine/render/draw_system.h"
#include "engine/scene/world.h"

namespace {

void BM_StartupToFirstFrame(benchmark::State& state) {
    for (auto _ : state) {
        eng::platform::Display display;
        eng::platform::DisplayOptions o;
        o.headless = true;
        display.open(o);
        std::string err;
        auto content =
            eng::ContentLibrary::open(std::string(CHARGEBALL_SOURCE_DIR) + "/content", err);
        content->addFolder(std::string(CHARGEBALL_SOURCE_DIR) + "/tests/content", err);
        eng::World world;
        world.setContent(content);
        world.addSystem(std::make_shared<eng::DrawSystem>(&display.renderer(), 1280, 720));
        world.loadSceneNow("Showcase");
        world.frame();
        display.present();
    }
}
BENCHMARK(BM_StartupToFirstFrame)->Unit(benchmark::kMillisecond);

}  // namespace
