// One physics step of a stage-sized world: the player running along the floor through a row of
// coins, 140 static blocks, 60 static triggers and 20 crates. The target is well under 50 µs.
// Two stages: crates resting on ledges (they fall asleep, as on a real stage), and crates in
// the player's lane, which it keeps ramming into a tumbling pile (the worst case).
#include <benchmark/benchmark.h>

#include "engine/physics/physics_world.h"

namespace eng::phys {
namespace {

constexpr float kStep = 0.02f;

BodyId block(PhysicsWorld& world, BodyType type, Vec2 at, const ShapeDef& shape) {
    BodyDef def;
    def.type = type;
    def.position = at;
    BodyId body = world.createBody(def);
    world.addShape(body, shape);
    return body;
}

struct Stage {
    PhysicsWorld world;
    BodyId player = 0;
};

enum class Crates { OnLedges, InLane };

void buildStage(Stage& stage, Crates crates) {
    PhysicsWorld& world = stage.world;
    ShapeDef floorTile;
    floorTile.size = {2, 1};
    for (int i = 0; i < 60; ++i) {  // floor from x = -60 to 60, top at y = 0
        block(world, BodyType::Static, {-59.0f + 2.0f * i, -0.5f}, floorTile);
    }
    ShapeDef ledge;
    ledge.size = {1.5f, 0.5f};
    for (int i = 0; i < 80; ++i) {  // ledges in rows above the floor
        block(world, BodyType::Static, {-58.0f + 1.5f * i, 4.0f + 3.0f * (i % 4)}, ledge);
    }
    ShapeDef coin;
    coin.kind = ShapeDef::Kind::Circle;
    coin.radius = 0.3f;
    coin.trigger = true;
    for (int i = 0; i < 60; ++i) {  // a row of coins along the player's path
        block(world, BodyType::Static, {-45.0f + 1.5f * i, 0.6f}, coin);
    }
    ShapeDef crate;
    crate.size = {0.8f, 0.8f};
    for (int i = 0; i < 20; ++i) {
        Vec2 onLedge{-58.0f + 6.0f * i, 4.7f};  // on every fourth ledge of the lowest row
        Vec2 inLane{-40.0f + 4.0f * i, 0.45f};
        block(world, BodyType::Dynamic, crates == Crates::OnLedges ? onLedge : inLane, crate);
    }
    ShapeDef body;
    body.kind = ShapeDef::Kind::Circle;
    body.radius = 0.5f;
    BodyDef def;
    def.position = {-48, 0.6f};
    def.bullet = true;
    stage.player = world.createBody(def);
    world.addShape(stage.player, body);
}

void stageStep(benchmark::State& state, Crates crates) {
    Stage stage;
    buildStage(stage, crates);
    for (int i = 0; i < 100; ++i) stage.world.step(kStep);  // let the crates settle
    stage.world.takeEvents();
    float direction = 1;
    size_t reports = 0;
    for (auto _ : state) {
        float x = stage.world.position(stage.player).x;
        if (x > 45) direction = -1;
        if (x < -45) direction = 1;
        Vec2 v = stage.world.velocity(stage.player);
        stage.world.setVelocity(stage.player, {30 * direction, v.y});
        stage.world.step(kStep);
        reports += stage.world.takeEvents().size();
    }
    state.counters["reports/step"] =
        benchmark::Counter(static_cast<double>(reports), benchmark::Counter::kAvgIterations);
}
void BM_PhysicsStageStep(benchmark::State& state) {
    stageStep(state, Crates::OnLedges);
}
void BM_PhysicsStageStepCratePile(benchmark::State& state) {
    stageStep(state, Crates::InLane);
}
BENCHMARK(BM_PhysicsStageStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PhysicsStageStepCratePile)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace eng::phys
