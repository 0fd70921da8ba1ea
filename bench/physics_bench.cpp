// One physics step of a stage-sized world: the player running along the floor through a row of
// coins, 140 static blocks, 60 static triggers and 20 crates. The target is well under 50 µs.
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

void buildStage(Stage& stage) {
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
    for (int i = 0; i < 20; ++i) {  // crates resting on the floor and on ledges
        block(world, BodyType::Dynamic, {-50.0f + 5.0f * i, i % 2 ? 0.5f : 5.0f}, crate);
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

void BM_PhysicsStageStep(benchmark::State& state) {
    Stage stage;
    buildStage(stage);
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
BENCHMARK(BM_PhysicsStageStep)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace eng::phys
