// A busy headless frame at 1280x720: 500 sprites (scaled, some turned, some tinted) and 50
// cached labels, some outlined. Headless frames are what tests and replays draw, so their cost
// is the cost of every frame there. The second benchmark draws the same frame through SDL's
// software renderer, for comparison with our pixel loops.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/platform/display.h"
#include "engine/render/renderer.h"

namespace {

using eng::Rgba;
using eng::render::DrawQuad;
using eng::render::TextureId;

// Sprite i shows picture i % 4, so the order here decides which sprites get which art. The last is
// 96x32, yet it is asked for at 64x64 like the rest.
const char* const kArt[] = {
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64">
       <circle cx="32" cy="32" r="30" fill="#f4a020" stroke="#603000" stroke-width="3"/></svg>)",
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64">
       <rect x="2" y="2" width="60" height="60" rx="8" fill="#3080e0"/></svg>)",
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64">
       <polygon points="32,2 40,24 62,24 44,38 50,60 32,46 14,60 20,38 2,24 24,24"
                fill="#ffe040"/></svg>)",
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="96" height="32">
       <rect x="0" y="8" width="96" height="16" fill="#40a040"/></svg>)",
};

// Sprites hold no texture: drawFrame pairs the two lists by index. The ids come from the renderer
// given to makeScene, so the scene must be drawn with that same one.
struct Scene {
    std::vector<TextureId> textures;
    std::vector<DrawQuad> sprites;
    std::vector<std::string> labels;
};

Scene makeScene(eng::render::Renderer& r) {
    Scene scene;
    // The process id keeps two runs at the same time out of each other's folder.
    auto folder =
        std::filesystem::temp_directory_path() / ("render_bench_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    for (size_t i = 0; i < std::size(kArt); ++i) {
        std::string path = (folder / ("art" + std::to_string(i) + ".svg")).string();
        // The temporary stream closes at the end of this statement, so the file is complete before
        // texture() gets its path.
        std::ofstream(path) << kArt[i];
        scene.textures.push_back(r.texture(path, 64, 64));
    }
    std::filesystem::remove_all(folder);
    for (int i = 0; i < 500; ++i) {
        DrawQuad q;
        q.cx = static_cast<float>((i * 97) % 1280);
        q.cy = static_cast<float>((i * 61) % 720);
        q.w = q.h = 32.0f + (i % 5) * 12.0f;  // 32 to 80 pixels
        // Every third sprite is turned: sprite 60 gets 420 % 360 = 60 degrees.
        q.angleDeg = (i % 3 == 0) ? static_cast<float>(i * 7 % 360) : 0.0f;
        q.flipX = i % 4 == 1;
        // The same remainder picks the 56-pixel size, so the 100 tinted sprites are all that big.
        if (i % 5 == 2) q.tint = Rgba(1, 0.6f, 0.6f, 0.8f);
        scene.sprites.push_back(q);
    }
    // The odd labels are 25 different strings and the even ones repeat five, so the 50 labels hold
    // 30 distinct texts.
    for (int i = 0; i < 50; ++i)
        scene.labels.push_back(i % 2 ? "ひっぱり ×" + std::to_string(i)
                                     : "CheckPoint! 1:0" + std::to_string(i % 10));
    return scene;
}

void drawFrame(eng::render::Renderer& r, const Scene& scene) {
    r.clear(Rgba(0.2f, 0.3f, 0.4f));
    for (size_t i = 0; i < scene.sprites.size(); ++i)
        r.drawTexture(scene.textures[i % scene.textures.size()], scene.sprites[i]);
    for (size_t i = 0; i < scene.labels.size(); ++i) {
        // Five columns and ten rows: label 17 goes to x = 600, y = 244.
        float x = 100.0f + (i % 5) * 250.0f, y = 40.0f + (i / 5) * 68.0f;
        if (i % 3 == 0)
            r.drawText(scene.labels[i], 28, x, y, Rgba::white(), {0.5f, 0.5f}, 2, Rgba::black());
        else
            r.drawText(scene.labels[i], 28, x, y, Rgba(1, 0.9f, 0.2f));
    }
}

void runFrames(benchmark::State& state, bool pixelLoops) {
    eng::platform::Display display;
    if (!display.open({.width = 1280, .height = 720, .headless = true})) {
        state.SkipWithError("cannot open a headless display");
        return;
    }
    // Set before the warm-up frame, so that it and the timed frames are drawn the same way.
    display.renderer().setPixelLoops(pixelLoops);
    Scene scene = makeScene(display.renderer());
    drawFrame(display.renderer(), scene);  // the labels are cached from here on
    for (auto _ : state) {
        drawFrame(display.renderer(), scene);
        display.present();
    }
    // A total that includes the warm-up frame, not a mean per iteration: if labels were rendered
    // anew in the timed loop, it would grow with the iteration count.
    state.counters["text_renders"] =
        static_cast<double>(display.renderer().textCacheStats().renders);
}

void BM_RenderHeadlessFrame(benchmark::State& state) {
    runFrames(state, true);
}
void BM_RenderHeadlessFrameSdlSoftware(benchmark::State& state) {
    runFrames(state, false);
}

BENCHMARK(BM_RenderHeadlessFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderHeadlessFrameSdlSoftware)->Unit(benchmark::kMillisecond);

}  // namespace
