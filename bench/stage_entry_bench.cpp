// A stage's entry as the game thread lives it: the game scene and the stage's layout load, and
// the first frames run with the sound system, whose stage start plays the stage's tune. The tune
// is made at once (AtOnce, the way it was, a frozen frame), by the worker, or in slices over the
// frames (the build without threads). Counters: the longest of those frames, and how many of them
// passed before the tune could be heard.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>

#include "core/scene_names.h"
#include "engine/audio/sound_system.h"
#include "engine/content/catalog.h"
#include "engine/render/draw_system.h"
#include "engine/scene/world.h"
#include "engine/ui/interface_system.h"

namespace {

using Mode = eng::audio::ClipMaker::Mode;

std::shared_ptr<eng::ContentLibrary> gameContent() {
    std::string err;
    static auto content =
        eng::ContentLibrary::open(std::string(CHARGEBALL_SOURCE_DIR) + "/content", err);
    return content;
}

void BM_StageEntry(benchmark::State& state, const char* stage, Mode mode) {
    constexpr int kFrames = 30;  // half a second of the stage
    double longest = 0;
    double readyMs = 0, readyFrames = 0;
    for (auto _ : state) {
        using Clock = std::chrono::steady_clock;
        auto world = std::make_unique<eng::World>();
        world->setContent(gameContent());
        world->loadSceneNow("Boot");
        world->frame(0);
        auto sound = std::make_shared<eng::SoundSystem>(false, mode);
        world->addSystem(std::make_shared<eng::DrawSystem>(nullptr, 1280, 720));
        world->addSystem(std::make_shared<eng::InterfaceSystem>());
        world->addSystem(sound);
        const auto entered = Clock::now();
        world->loadSceneNow(names::scene::InGame);
        world->loadSceneNow(stage, /*additive=*/true);
        int frames = 0;
        for (; frames < kFrames; ++frames) {
            auto t0 = Clock::now();
            world->frame();
            std::chrono::duration<double, std::milli> took = Clock::now() - t0;
            longest = std::max(longest, took.count());
        }
        state.PauseTiming();
        // How long until the tune can be heard: frames on, or the worker's own time.
        if (mode == Mode::Frames) {
            while (sound->tunesBeingMade() > 0 && frames < 100000) {
                world->frame();
                ++frames;
            }
        } else {
            sound->finishTunes();
        }
        readyMs += std::chrono::duration<double, std::milli>(Clock::now() - entered).count();
        readyFrames += frames;
        world.reset();
        state.ResumeTiming();
    }
    state.counters["longest_frame_ms"] = longest;
    state.counters["ms_to_ready"] = benchmark::Counter(readyMs, benchmark::Counter::kAvgIterations);
    if (mode == Mode::Frames)
        state.counters["frames_to_ready"] =
            benchmark::Counter(readyFrames, benchmark::Counter::kAvgIterations);
}
BENCHMARK_CAPTURE(BM_StageEntry, Stage1_AtOnce, "Stage1", Mode::AtOnce)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StageEntry, Stage1_Worker, "Stage1", Mode::Worker)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StageEntry, Stage1_Frames, "Stage1", Mode::Frames)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StageEntry, Stage4_AtOnce, "Stage4", Mode::AtOnce)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StageEntry, Stage4_Worker, "Stage4", Mode::Worker)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StageEntry, Stage4_Frames, "Stage4", Mode::Frames)
    ->Unit(benchmark::kMillisecond);

}  // namespace
