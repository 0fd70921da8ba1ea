// Start-up costs, headless with frames drawn in memory:
// - BM_StartupToFirstFrame: from nothing to the first presented frame of the test showcase
//   (a display, the content with the test layouts, one scene, one frame);
// - BM_StartupToFirstTitleFrame: from nothing to the first presented title frame, set up as the
//   game sets itself up (save data, the pointer, drawing and sound systems);
// - BM_StageEntryToFirstDrawnFrame: a started game (content open, its keeper of the save data
//   booted) entering a scene (a stage as the stage select does it: the game scene and the
//   stage's layout), to the first presented frame of the scene. A fresh display each time, so
//   the scene's pictures are made as on a first entry. InFrame: each picture made in the frame
//   that first draws it. Ahead: as a window does it, the pictures made by the renderer's worker
//   while the scene is held behind the last frame shown; the time is then the longest frame of
//   the main thread until the scene is shown, and `ms_to_shown` the time it was held.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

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

void BM_StageEntryToFirstDrawnFrame(benchmark::State& state, const char* scene, bool ahead) {
    using Clock = std::chrono::steady_clock;
    const std::string name = scene;
    const bool stage = name.rfind(names::scene::StagePrefix, 0) == 0;
    double shownMs = 0, entryMs = 0, holdMs = 0;
    for (auto _ : state) {
        auto game = std::make_unique<Game>();
        if (!game->open()) {
            state.SkipWithError("no headless display or no content");
            return;
        }
        game->world.loadSceneNow("Boot");
        game->world.frame(0);
        game->attachSystems();
        auto* draw = game->world.system<eng::DrawSystem>();
        draw->setPicturesBeforeShowing(ahead);

        const auto entered = Clock::now();
        bool loaded = stage ? game->world.loadSceneNow(names::scene::InGame) &&
                                  game->world.loadSceneNow(name, /*additive=*/true)
                            : game->world.loadSceneNow(name);
        if (!loaded) {
            state.SkipWithError("the scene did not load");
            return;
        }
        game->world.frame(1.0f / 60);
        if (!draw->holdingScene()) game->display.present();
        double longest = std::chrono::duration<double>(Clock::now() - entered).count();
        entryMs += longest * 1e3;
        // Held: frames of the main thread until the scene can be drawn whole (their work, not
        // the wait between them).
        while (draw->holdingScene()) {
            const auto started = Clock::now();
            const bool shown =
                draw->holdScene(game->world, started + std::chrono::milliseconds(12));
            if (shown) game->display.present();
            const double took = std::chrono::duration<double>(Clock::now() - started).count();
            longest = std::max(longest, took);
            holdMs = std::max(holdMs, took * 1e3);
            if (!shown) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        shownMs += std::chrono::duration<double, std::milli>(Clock::now() - entered).count();
        state.SetIterationTime(longest);
        game.reset();  // closing the display is not part of entering the scene
    }
    state.counters["ms_to_shown"] = benchmark::Counter(shownMs, benchmark::Counter::kAvgIterations);
    // The scene's load with its first frame, and the longest frame of the hold (of any run).
    state.counters["entry_ms"] = benchmark::Counter(entryMs, benchmark::Counter::kAvgIterations);
    state.counters["longest_hold_ms"] = holdMs;
}
#define SCENE_ENTRY(label, scene)                                                    \
    BENCHMARK_CAPTURE(BM_StageEntryToFirstDrawnFrame, label##_InFrame, scene, false) \
        ->UseManualTime()                                                            \
        ->Unit(benchmark::kMillisecond);                                             \
    BENCHMARK_CAPTURE(BM_StageEntryToFirstDrawnFrame, label##_Ahead, scene, true)    \
        ->UseManualTime()                                                            \
        ->Unit(benchmark::kMillisecond)
SCENE_ENTRY(Title, names::scene::Title);
SCENE_ENTRY(StageSelect, names::scene::StageSelect);
SCENE_ENTRY(Opening, names::scene::Opening);
SCENE_ENTRY(Stage1, "Stage1");
SCENE_ENTRY(Stage2, "Stage2");
SCENE_ENTRY(Stage3, "Stage3");
SCENE_ENTRY(Stage4, "Stage4");
SCENE_ENTRY(Stage5, "Stage5");
SCENE_ENTRY(Ending, names::scene::Ending);
SCENE_ENTRY(ThankYou, names::scene::ThankYou);
#undef SCENE_ENTRY

}  // namespace
