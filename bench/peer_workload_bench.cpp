// One frame of the peer workload (bench/peer_workload_scene.h): world, physics steps and, with
// drawing, the 500 sprites and 50 texts through the in-memory frame. Without drawing (the bodies
// alone) it compares with the peer's run without graphics; the window's figures come from
// bench/peer_workload.cpp under the frame timer.
#include <benchmark/benchmark.h>

#include "engine/platform/display.h"
#include "engine/render/draw_system.h"
#include "engine/scene/world.h"
#include "engine/ui/interface_system.h"
#include "peer_workload_scene.h"

namespace {

void BM_PeerWorkloadFrame(benchmark::State& state) {
    const bool drawing = state.range(0) != 0;
    eng::platform::Display display;
    if (drawing &&
        !display.open(
            {.width = peer_workload::kWidth, .height = peer_workload::kHeight, .headless = true})) {
        state.SkipWithError("no headless display");
        return;
    }
    eng::World world;
    if (drawing) {
        world.addSystem(std::make_shared<eng::DrawSystem>(
            &display.renderer(), peer_workload::kWidth, peer_workload::kHeight));
        world.addSystem(std::make_shared<eng::InterfaceSystem>());
    }
    peer_workload::build(
        world, drawing ? peer_workload::Part::BodiesAndPicture : peer_workload::Part::Bodies);
    for (int i = 0; i < 60; ++i) world.frame(1.0f / 60);  // pictures and texts made, bodies moving
    for (auto _ : state) {
        world.frame(1.0f / 60);
        if (drawing) display.present();
    }
    state.SetLabel(drawing ? "drawn headless, 1280x720" : "bodies only");
}
BENCHMARK(BM_PeerWorkloadFrame)->ArgName("drawn")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
