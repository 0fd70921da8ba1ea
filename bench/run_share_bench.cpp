// A shared run taken in: its link's text read (the recorded clear of Stage4, the longest), and
// the whole check, each stage's demo replayed against its stage as the checking screen does it,
// with the longest slice of the screen's 120 frames as a counter (the frame a player waits on).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
#include <sstream>

#include "core/run_check.h"
#include "core/run_file.h"
#include "core/run_share.h"
#include "engine/content/catalog.h"
#include "engine/scene/world.h"

namespace {

std::string bytesOf(const std::string& relative) {
    std::ifstream in(std::string(CHARGEBALL_SOURCE_DIR) + "/" + relative, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

RunFile demo(int stage) {
    RunFile run;
    std::string error;
    const std::string name = "content/demos/stage" + std::to_string(stage) + ".txt";
    RunFile::parse(bytesOf(name), name, run, error);
    return run;
}

void BM_RunShareDecode(benchmark::State& state) {
    const std::string text = run_share::Encode(demo(4));
    std::string why;
    for (auto _ : state) benchmark::DoNotOptimize(run_share::Decode(text, why));
    state.counters["letters"] = static_cast<double>(text.size());
}
BENCHMARK(BM_RunShareDecode);

void BM_RunCheck(benchmark::State& state) {
    std::string err;
    static auto content =
        eng::ContentLibrary::open(std::string(CHARGEBALL_SOURCE_DIR) + "/content", err);
    const RunFile run = demo(static_cast<int>(state.range(0)));
    eng::World home;
    double longest = 0;
    for (auto _ : state) {
        RunCheck check(content, run);
        for (bool done = false; !done;) {
            const auto start = std::chrono::steady_clock::now();
            done = check.Step(120);
            longest = std::max(longest, std::chrono::duration<double, std::milli>(
                                            std::chrono::steady_clock::now() - start)
                                            .count());
        }
        if (!check.accepted()) state.SkipWithError(check.refusal().c_str());
    }
    state.counters["frames"] = static_cast<double>(run.frames);
    state.counters["longest_slice_ms"] = longest;
}
BENCHMARK(BM_RunCheck)->DenseRange(1, 4)->Unit(benchmark::kMillisecond);

}  // namespace
