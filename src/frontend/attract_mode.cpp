/*
 * Counts the seconds without input on the title and, once idleSeconds is reached, starts a replay
 * of the next playable demo. The turn is kept in ReplayPlan as nextDemo rather than in this
 * component. StartDemo walks the list from there, passing over files it cannot use, and hands the
 * first good run to StartReplay.
 */
#include "frontend/attract_mode.h"

#include "core/best_runs.h"
#include "core/replay_plan.h"
#include "engine/base/log.h"
#include "engine/content/catalog.h"
#include "engine/scene/registry.h"
#include "engine/scene/world.h"

void AttractMode::update() {
    if (started_) return;
    const eng::Pointer& p = eng::input().pointer();
    // A held pointer counts as well as a fresh press, so a long touch keeps the wait at zero.
    if (p.pressed || p.held || eng::input().anyActionPressed()) {
        idle_ = 0;
        return;
    }
    // Real seconds: a demo starts after the same wait whatever the time scale.
    idle_ += eng::time().unscaledDeltaTime;
    if (idle_ >= idleSeconds && !StartDemo()) started_ = true;  // said once; the title stays
}

bool AttractMode::StartDemo() {
    ReplayPlan* plan = ReplayPlan::Find();
    eng::ContentLibrary* content = eng::world().content();
    if (!plan || !content || demoStages.empty()) {
        eng::log::error(describe() + ": no demo to show (no keeper, content or demo stages)");
        return false;
    }
    const int count = static_cast<int>(demoStages.size());
    for (int tried = 0; tried < count; ++tried) {
        const int stage = demoStages[static_cast<size_t>(plan->nextDemo % count)];
        // The turn moves on before the file is read, so a bad file is not the first choice next
        // time. With three stages and nextDemo at 2, entry 2 is tried and 0 is stored.
        plan->nextDemo = (plan->nextDemo + 1) % count;
        const std::string file = demoFolder + "/stage" + std::to_string(stage) + ".txt";
        std::optional<std::string> text =
            ReadWholeFile(content->resolve(file), eng::FileKind::Demo);
        if (!text) {
            eng::log::error(describe() + ": cannot read the demo clear " + file);
            continue;
        }
        std::optional<RunFile> run = CheckedRun(*text, file, *content);
        // A run whose own stage differs from the one in its file name is passed over too.
        if (!run || run->stage != stage) continue;
        started_ = true;
        return StartReplay(ReplayPlan::Mode::Demo, std::move(*run));
    }
    eng::log::error(describe() + ": none of the demo clears can be played");
    return false;
}

ENG_REGISTER(AttractMode, t) {
    t.field("idleSeconds", &AttractMode::idleSeconds)
        .field("demoStages", &AttractMode::demoStages)
        .field("demoFolder", &AttractMode::demoFolder);
}
