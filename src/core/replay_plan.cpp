/*
 * Carries one requested run across a scene load. StartReplay stores the mode and run in the plan,
 * then loads the game scene and adds the stage's own scene to it; Take hands the request over
 * once. Mode::None marks an empty plan.
 */
#include "core/replay_plan.h"

#include "core/game_manager.h"
#include "core/scene_names.h"
#include "engine/base/log.h"
#include "engine/scene/registry.h"
#include "engine/scene/world.h"

ReplayPlan* ReplayPlan::Find() {
    eng::World* w = eng::World::current();
    if (!w) return nullptr;
    if (auto plan = w->findObjectOfType<ReplayPlan>()) return plan.get();
    auto keeper = w->findObjectOfType<GameManager>();
    if (!keeper || !keeper->gameObject()) return nullptr;
    return &keeper->gameObject()->addComponent<ReplayPlan>();
}

void ReplayPlan::Request(Mode m, RunFile r) {
    mode = m;
    run = std::move(r);
}

std::optional<std::pair<ReplayPlan::Mode, RunFile>> ReplayPlan::Take() {
    if (mode == Mode::None) return std::nullopt;
    std::pair<Mode, RunFile> taken{mode, std::move(run)};
    // A second Take now gives nullopt. The moved-from run is replaced by a fresh one, while
    // nextDemo keeps its value for the next demo.
    mode = Mode::None;
    run = RunFile{};
    return taken;
}

const char* ReplayHome(ReplayPlan::Mode mode) {
    return mode == ReplayPlan::Mode::Demo ? names::scene::Title : names::scene::StageSelect;
}

bool StartReplay(ReplayPlan::Mode mode, RunFile run) {
    ReplayPlan* plan = ReplayPlan::Find();
    if (!plan) {
        eng::log::error("replay: no save-data keeper to carry the run into the game scene");
        return false;
    }
    // Copied out first because run is moved into the plan before the stage scene's name is built.
    const int stage = run.stage;
    plan->Request(mode, std::move(run));
    eng::world().loadScene(names::scene::InGame);
    eng::world().addScene(names::scene::StagePrefix + std::to_string(stage));
    return true;
}

ENG_REGISTER(ReplayPlan, t) {
    t.field("nextDemo", &ReplayPlan::nextDemo);
}
