/*
 * Carries a received run from its raw text to the race itself. StartRaceCheck stores the text on
 * the plan and opens the checking scene; StartRace needs the plan's ghost filled by then, and
 * opens the game scene with the ghost's stage added to it. Both go through Find, so they share one
 * plan.
 */
#include "core/race_plan.h"

#include "core/game_manager.h"
#include "core/scene_names.h"
#include "engine/base/log.h"
#include "engine/scene/registry.h"
#include "engine/scene/world.h"

RacePlan* RacePlan::Find() {
    eng::World* w = eng::World::current();
    if (!w) return nullptr;
    if (auto plan = w->findObjectOfType<RacePlan>()) return plan.get();
    auto keeper = w->findObjectOfType<GameManager>();
    if (!keeper || !keeper->gameObject()) return nullptr;
    return &keeper->gameObject()->addComponent<RacePlan>();
}

const RunFile* RacePlan::GhostFor(int stage) const {
    return ghost && ghost->stage == stage ? &*ghost : nullptr;
}

void RacePlan::update() {
    eng::World& w = eng::world();
    // The ghost stays while either scene is open, which covers the change from the checking screen
    // to the game.
    if (ghost && !w.isSceneOpen(names::scene::InGame) && !w.isSceneOpen(names::scene::RaceCheck)) {
        ghost.reset();
        ghostCheckpoints.clear();
    }
}

bool StartRaceCheck(std::string receivedText) {
    RacePlan* plan = RacePlan::Find();
    if (!plan) {
        eng::log::error("race: no save-data keeper to carry the run to its check");
        return false;
    }
    plan->receivedText = std::move(receivedText);
    eng::world().loadScene(names::scene::RaceCheck);
    return true;
}

bool StartRace() {
    RacePlan* plan = RacePlan::Find();
    if (!plan || !plan->ghost) {
        eng::log::error("race: no checked run to race");
        return false;
    }
    eng::world().loadScene(names::scene::InGame);
    // Added after loadScene, since the stage sits beside the game scene instead of replacing it.
    eng::world().addScene(names::scene::StagePrefix + std::to_string(plan->ghost->stage));
    return true;
}

ENG_REGISTER(RacePlan, t) {
    (void)t;
}
