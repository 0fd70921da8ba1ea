/*
 * Fills the record texts of one stage and leaves for a replay of its best run. SetUp remembers the
 * stage number, and WatchBestRun later loads the run for that number. Closing and watching share
 * the scene's buttonPlayable gate, so neither begins while it is shut.
 */
#include "frontend/detail_pop_up.h"

#include "core/assists.h"
#include "core/best_runs.h"
#include "core/game_manager.h"
#include "core/next_rank.h"
#include "core/play_sound.h"
#include "core/replay_plan.h"
#include "core/scene_names.h"
#include "engine/content/catalog.h"
#include "engine/scene/registry.h"
#include "engine/scene/world.h"
#include "frontend/scene_cover.h"
#include "frontend/start_scene_manager.h"

namespace frontend {

// Minutes are not carried into hours: 3725 seconds gives 62 and a rest of 5, shown as "62:05".
std::string FormatBestTime(int seconds) {
    int minutes = seconds / 60;
    int rest = seconds % 60;
    return std::to_string(minutes) + ":" + (rest < 10 ? "0" : "") + std::to_string(rest);
}

}  // namespace frontend

namespace {

// Gives no run without a content library or for a stage outside 1 to 5, so callers need no range
// check of their own.
std::optional<RunFile> bestRunOf(int stage) {
    eng::ContentLibrary* content = eng::world().content();
    if (!content || stage < 1 || stage > 5) return std::nullopt;
    return LoadBestRun(eng::store(), *content, stage);
}

}  // namespace

void DetailPopUp::SetUp(int stageNum) {
    stageNum_ = stageNum;
    title->text = names::scene::StagePrefix + std::to_string(stageNum);
    // The button and the mark are set before the early returns below, so they never keep the state
    // of the stage shown before.
    watchButton->setActive(bestRunOf(stageNum).has_value());
    if (eng::GameObject* mark = assistedMark.get())
        mark->setActive(stageNum >= 1 && stageNum <= 5 &&
                        assists::RecordsAssisted(eng::store(), stageNum));
    // The records point into the keeper: it is held while they are read.
    auto keeper = GameManager::Instance();
    if (!keeper) return;
    auto records = keeper->stageRecord(stageNum);
    if (!records) return;
    // A stage never cleared still holds a number as its time, so that case is tested first and
    // shows the placeholder text.
    time->text =
        StageNeverCleared(*records) ? kNoRecordText : frontend::FormatBestTime(*records->time);
    jem->text = std::to_string(*records->jem);
    score->text = std::to_string(*records->score);
    rank_S->text = std::to_string(*records->rankS);
    rank_A->text = std::to_string(*records->rankA);
    // These two texts may be unset, so each is tested before use; the texts above must be
    // assigned.
    if (eng::Text* t = rank_SS.get()) t->text = std::to_string(*records->rankSS);
    if (eng::Text* t = rank_B.get()) t->text = std::to_string(*records->rankB);
}

void DetailPopUp::WatchBestRun() {
    auto gate = StartSceneManager::Instance();
    if (!gate->buttonPlayable) return;
    // The run is loaded again at the tap rather than kept from SetUp. If it can no longer be
    // loaded, nothing happens and the gate stays open.
    std::optional<RunFile> run = bestRunOf(stageNum_);
    if (!run) return;
    PlaySound(names::sound::Decide, this);
    // Shut before the sequence starts, so that a second tap or a close cannot interrupt the 1.3
    // seconds until the replay.
    gate->buttonPlayable = false;
    startSequence(WatchSequence(std::move(*run)));
}

// The run is taken by value because the sequence outlives the call that started it.
eng::Sequence DetailPopUp::WatchSequence(RunFile run) {
    // As a stage button leaves: a beat, the cover grows, then the game scene opens.
    co_await eng::wait(0.3f);
    frontend::SceneCover(*this)->FadeOut();
    co_await eng::wait(1);
    StartReplay(ReplayPlan::Mode::Watch, std::move(run));
}

ENG_REGISTER(DetailPopUp, t) {
    t.field("title", &DetailPopUp::title)
        .field("time", &DetailPopUp::time)
        .field("jem", &DetailPopUp::jem)
        .field("score", &DetailPopUp::score)
        .field("rank_S", &DetailPopUp::rank_S)
        .field("rank_A", &DetailPopUp::rank_A)
        .field("rank_SS", &DetailPopUp::rank_SS)
        .field("rank_B", &DetailPopUp::rank_B)
        .field("watchButton", &DetailPopUp::watchButton)
        .field("assistedMark", &DetailPopUp::assistedMark);
    t.op("ClosePopUp", &DetailPopUp::ClosePopUp)
        .op("SetUp", &DetailPopUp::SetUp)
        .op("WatchBestRun", &DetailPopUp::WatchBestRun);
}
