// How long the draw pass takes for a stage's worth of scene: 500 sprites (flat blocks and SVG
// pictures) and 50 world texts under a camera, plus a small interface, drawn headless through
// the software renderer. The target: well under 4 ms a frame.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/content/catalog.h"
#include "engine/platform/display.h"
#include "engine/render/camera.h"
#include "engine/render/draw_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/text_mesh.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/interface_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace {

void BM_SceneDraw(benchmark::State& state) {
    eng::platform::Display display;
    if (!display.open({.width = 1280, .height = 720, .headless = true})) {
        state.SkipWithError("no headless display");
        return;
    }
    eng::World world;
    std::string err;
    if (auto content =
            eng::ContentLibrary::open(std::string(CHARGEBALL_SOURCE_DIR) + "/content", err)) {
        content->addFolder(std::string(CHARGEBALL_SOURCE_DIR) + "/tests/content", err);
        world.setContent(content);
    }
    auto draw = std::make_shared<eng::DrawSystem>(&display.renderer(), 1280, 720);
    world.addSystem(draw);
    world.addSystem(std::make_shared<eng::InterfaceSystem>());
    world.createObject("Main Camera").addComponent<eng::Camera>();

    // A stage: rows of blocks, every fifth one a picture, some turned.
    auto& stage = world.createObject("Stage");
    for (int i = 0; i < 500; ++i) {
        auto& obj = world.createObject("Block (" + std::to_string(i) + ")", &stage);
        obj.transform.localPosition = {-8.5f + (i % 25) * 0.7f, -4.5f + (i / 25) * 0.47f, 0};
        obj.transform.setLocalEulerAngles({0, 0, (i % 7 == 0) ? 30.0f : 0.0f});
        auto& s = obj.addComponent<eng::SpriteRenderer>();
        s.size = {0.6f, 0.4f};
        s.color = {0.2f + (i % 5) * 0.15f, 0.5f, 0.8f, 1};
        s.sortingOrder = i % 3;
        if (i % 5 == 0) s.sprite.path = "art/test/ui/two_tone.svg";
    }
    for (int i = 0; i < 50; ++i) {
        auto& obj = world.createObject("Label (" + std::to_string(i) + ")", &stage);
        obj.transform.localPosition = {-8.0f + (i % 10) * 1.8f, -4.0f + (i / 10) * 2.0f, 0};
        auto& t = obj.addComponent<eng::TextMesh>();
        t.text = "×" + std::to_string(i);
        t.fontSize = 0.4f;
        t.sortingOrder = 5;
    }

    // The interface over it: a score and a pause button.
    auto& canvas = world.createObject("Canvas");
    canvas.addComponent<eng::Canvas>();
    auto& score = world.createObject("Score", &canvas);
    auto& scoreRect = score.addComponent<eng::RectTransform>();
    scoreRect.anchorMin = scoreRect.anchorMax = scoreRect.pivot = {0, 1};
    scoreRect.sizeDelta = {400, 60};
    scoreRect.setAnchoredPosition({20, -20});
    score.addComponent<eng::Text>().text = "SCORE 1200";
    auto& pause = world.createObject("Pause", &canvas);
    auto& pauseRect = pause.addComponent<eng::RectTransform>();
    pauseRect.anchorMin = pauseRect.anchorMax = pauseRect.pivot = {1, 1};
    pauseRect.setAnchoredPosition({-20, -20});
    pause.addComponent<eng::Image>().color = {1, 1, 1, 0.8f};

    draw->draw(world);  // textures and text rendered once, as in the game's first frame
    for (auto _ : state) {
        draw->draw(world);
        benchmark::ClobberMemory();
    }
    state.SetLabel("500 sprites, 50 texts, 1280x720");
}
BENCHMARK(BM_SceneDraw)->Unit(benchmark::kMillisecond);

}  // namespace
