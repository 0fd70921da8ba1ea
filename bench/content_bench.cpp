// The parts of start-up that read content, each alone:
// - BM_ContentOpen: the catalogue and what opening the content folder reads with it (the text
//   tables, the mixers);
// - BM_TitleSceneBuild: the title's objects built from its file (and the templates it uses),
//   the files read afresh each time;
// - BM_ParseContentFile: the text of one file turned into content values, for the files the
//   title needs;
// - BM_StageLayoutRead: a stage's description read from its file, the YAML layout (range 1 = 0)
//   or the level editor's map the game plays (range 1 = 1): read, parsed and, for the map,
//   turned into the layout's description;
// - BM_StageBuild: the same stage's objects built from either file, read afresh each time.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>

#include "core/scene_names.h"
#include "engine/content/catalog.h"
#include "engine/scene/scene_builder.h"
#include "engine/scene/world.h"

namespace {

std::string contentFolder() {
    return std::string(CHARGEBALL_SOURCE_DIR) + "/content";
}

void BM_ContentOpen(benchmark::State& state) {
    for (auto _ : state) {
        std::string err;
        auto content = eng::ContentLibrary::open(contentFolder(), err);
        if (!content) {
            state.SkipWithError(err.c_str());
            return;
        }
        benchmark::DoNotOptimize(content.get());
    }
}
BENCHMARK(BM_ContentOpen)->Unit(benchmark::kMillisecond);

void BM_TitleSceneBuild(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        std::string err;
        auto content = eng::ContentLibrary::open(contentFolder(), err);
        eng::World world;
        state.ResumeTiming();
        std::vector<std::shared_ptr<eng::GameObject>> roots;
        std::vector<std::string> errors;
        if (!content || !eng::buildScene(world, *content, names::scene::Title, roots, errors)) {
            state.SkipWithError("the title does not build");
            return;
        }
        benchmark::DoNotOptimize(roots.data());
    }
}
BENCHMARK(BM_TitleSceneBuild)->Unit(benchmark::kMillisecond);

const char* const kTitleFiles[] = {"catalog.yaml", "text/ja.yaml", "text/en.yaml",
                                   "scenes/TitleScene.yaml", "templates/GameManager.yaml"};

void BM_ParseContentFile(benchmark::State& state) {
    const std::string relative = kTitleFiles[state.range(0)];
    std::ifstream in(contentFolder() + "/" + relative, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    const std::string data = text.str();
    for (auto _ : state) {
        eng::ContentValue doc;
        std::string err;
        if (!eng::parseContentText(data, relative, doc, err)) {
            state.SkipWithError(err.c_str());
            return;
        }
        benchmark::DoNotOptimize(doc.entries.data());
    }
    state.SetLabel(relative + " (" + std::to_string(data.size()) + " bytes)");
}
BENCHMARK(BM_ParseContentFile)
    ->DenseRange(0, std::size(kTitleFiles) - 1)
    ->Unit(benchmark::kMicrosecond);

void BM_StageLayoutRead(benchmark::State& state) {
    const std::string relative =
        "scenes/Stage" + std::to_string(state.range(0)) + (state.range(1) ? ".tmj" : ".yaml");
    std::string err;
    auto content = eng::ContentLibrary::open(contentFolder(), err);
    if (!content) {
        state.SkipWithError(err.c_str());
        return;
    }
    for (auto _ : state) {
        content->forget(relative);
        std::vector<std::string> errors;
        const eng::ContentValue* doc = content->document(relative, errors);
        if (!doc) {
            state.SkipWithError(errors.empty() ? relative.c_str() : errors[0].c_str());
            return;
        }
        benchmark::DoNotOptimize(doc);
    }
    state.SetLabel(relative);
}
BENCHMARK(BM_StageLayoutRead)
    ->ArgsProduct({{1, 2, 3, 4, 5}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

void BM_StageBuild(benchmark::State& state) {
    const std::string stage = "Stage" + std::to_string(state.range(0));
    std::string err;
    auto content = eng::ContentLibrary::open(contentFolder(), err);
    // The YAML layout under a name of its own, beside the map the catalogue names.
    const std::string name = state.range(1) ? stage : "YamlLayout";
    if (!content ||
        (!state.range(1) &&
         !content->addSceneFile(name, contentFolder() + "/scenes/" + stage + ".yaml", err))) {
        state.SkipWithError(err.c_str());
        return;
    }
    const std::string file = content->sceneEntry(name)->file;
    for (auto _ : state) {
        state.PauseTiming();
        content->forget(file);
        eng::World world;
        state.ResumeTiming();
        std::vector<std::shared_ptr<eng::GameObject>> roots;
        std::vector<std::string> errors;
        if (!eng::buildScene(world, *content, name, roots, errors)) {
            state.SkipWithError(errors.empty() ? name.c_str() : errors[0].c_str());
            return;
        }
        benchmark::DoNotOptimize(roots.data());
    }
    state.SetLabel(stage + (state.range(1) ? ".tmj" : ".yaml"));
}
BENCHMARK(BM_StageBuild)->ArgsProduct({{1, 2, 3, 4, 5}, {0, 1}})->Unit(benchmark::kMillisecond);

}  // namespace
