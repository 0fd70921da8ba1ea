// Start-up costs, headless with frames drawn in memory:
// - BM_StartupToFirstFrame: from nothing to the first presented frame of the test showcase
//   (a display, the content with the test layouts, one scene, one frame);
// - BM_StartupToFirstTitleFrame: from nothing to the first presented title frame, set up as the
//   game sets itself up (save data, the pointer, drawing and sound systems);
// - BM_StageEntryToFirstDrawnFrame: a started game (content open, its keeper of the save data
// booted) entering
//   stage N as the stage select does, to the first presented frame of the stage. A fresh display
//   each time, so the stage's pictures are made as on a first entry.
#include <benchmark/benchmark.h>

#include "core/scene_names.h"
#include "engine/audio/sound_system.h"
#include "engine/base/store.h"
#include "engine/content/catalog.h"
#include "engine/input/pointer_feed.h"
#include "engine/platform/display.h"
#include "engine/render/draw_system.h"
#include "engine/scene/world.h"
#include "engine/ui/interface_system.h"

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
        world.addSystem(std::make_shared<eng::InterfaceSystem>());
        world.loadSceneNow("Showcase");
        world.frame();
        display.present();
    }
}
BENCHMARK(BM_StartupToFirstFrame)->Unit(benchmark::kMillisecond);

// The game's own set-up (as in src/app/app.cpp), headless: save data in memory, no sound device.
struct Game {
    eng::platform::Display display;
    eng::World world;

    bool open() {
        if (!display.open({.width = 1280, .height = 720, .headless = true})) return false;
        std::string err;
        auto content =
            eng::ContentLibrary::open(std::string(CHARGEBALL_SOURCE_DIR) + "/content", err);
        if (!content) return false;
        world.setStore(std::make_shared<eng::Store>());
        world.setContent(content);
        return true;
    }
    void attachSystems() {
        world.addSystem(std::make_shared<eng::PointerFeed>());
        auto draw = std::make_shared<eng::DrawSystem>(&display.renderer(), 1280, 720);
        draw->setPicturesAheadBudget(0.004);  // as the game does
        world.addSystem(draw);
        world.addSystem(std::make_shared<eng::InterfaceSystem>());
        world.addSystem(std::make_shared<eng::SoundSystem>(/*openDevice=*/false));
    }
    void firstFrame() {
        world.frame(1.0f / 60);
        display.present();
    }
};

void BM_StartupToFirstTitleFrame(benchmark::State& state) {
    for (auto _ : state) {
        Game game;
        if (!game.open()) {
            state.SkipWithError("no headless display or no content");
            return;
        }
        game.attachSystems();
        game.world.loadSceneNow(names::scene::Title);
        game.firstFrame();
    }
}
BENCHMARK(BM_StartupToFirstTitleFrame)->Unit(benchmark::kMillisecond);

void BM_StageEntryToFirstDrawnFrame(benchmark::State& state) {
    const std::string stage = "Stage" + std::to_string(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto game = std::make_unique<Game>();
        if (!game->open()) {
            state.SkipWithError("no headless display or no content");
            return;
        }
        game->world.loadSceneNow("Boot");
        game->world.frame(0);
        game->attachSystems();
        state.ResumeTiming();

        bool loaded = game->world.loadSceneNow(names::scene::InGame) &&
                      game->world.loadSceneNow(stage, /*additive=*/true);
        if (!loaded) {
            state.SkipWithError("the stage did not load");
            return;
        }
        game->firstFrame();

        state.PauseTiming();
        game.reset();  // closing the display is not part of entering the stage
        state.ResumeTiming();
    }
    state.SetLabel(stage);
}
BENCHMARK(BM_StageEntryToFirstDrawnFrame)
    ->ArgName("stage")
    ->Arg(1)
    ->Arg(4)
    ->Unit(benchmark::kMillisecond);

}  // namespace
