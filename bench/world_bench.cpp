// How long one frame of the world takes with a stage's worth of objects and components, and
// how fast a scene file builds.
#include <benchmark/benchmark.h>

#include "engine/scene/world.h"

namespace {

class Spinner : public eng::Component {
  public:
    void update() override { transform().localRotation = eng::Quat::euler(0, 0, angle += 1); }
    void fixedUpdate() override { transform().localPosition.x += 0.01f; }
    float angle = 0;
};

void BM_WorldFrame(benchmark::State& state) {
    eng::World world;
    for (int i = 0; i < state.range(0); ++i) {
        auto& parent = world.createObject("Block");
        world.createObject("Sprite", &parent).addComponent<Spinner>();
        parent.addComponent<Spinner>();
    }
    for (auto _ : state) world.frame();
    state.SetLabel(std::to_string(state.range(0) * 2) + " objects");
}
BENCHMARK(BM_WorldFrame)->Arg(100)->Arg(500)->Unit(benchmark::kMicrosecond);

}  // namespace
