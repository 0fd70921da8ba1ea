/*
 * Watches the stage flow each frame and brings up the share and race buttons once a clear's result
 * panel is visible. start() notes the kept run's time, prepare() compares the result with it to
 * decide what can be raced, and Race() hands that run to the race plan. The time has to be read
 * before the goal, because the clear itself may replace the kept run.
 */
#include "ui/race_buttons.h"

#include <cmath>

#include "core/best_runs.h"
#include "core/race_plan.h"
#include "core/run_recorder.h"
#include "core/run_share.h"
#include "core/scene_names.h"
#include "core/share_kept_run.h"
#include "core/stage_manager.h"
#include "engine/content/catalog.h"
#include "engine/platform/share_link.h"
#include "engine/scene/registry.h"
#include "engine/scene/world.h"
#include "player/split_clock.h"

void RaceButtons::start() {
    group->setActive(false);
    shown_ = false;
    // What a clear must beat to be kept: the kept run as the attempt starts.
    auto flow = StageManager::Instance();
    eng::ContentLibrary* content = eng::world().content();
    std::optional<RunFile> kept = flow && content && !flow->replaying
                                      ? ReadBestRun(eng::store(), *content, flow->stage)
                                      : std::nullopt;
    keptTimeBefore_ = kept ? std::optional<float>(kept->time) : std::nullopt;
}

void RaceButtons::lateUpdate() {
    auto flow = StageManager::Instance();
    if (!flow) return;
    if (!flow->goalReached) {
        // Running start() again hides the buttons and reads the kept time afresh, since the clear
        // just shown may have set a new one.
        if (shown_) start();  // a restart
        // Updated only until the goal, so a watched run still counts as watched on its result even
        // if replaying has ended by then.
        watching_ = flow->replaying;
        return;
    }
    eng::ObjectRef panel = find(names::object::ResultPanel);
    if (shown_ || watching_ || flow->replaying || !panel || !panel->activeInHierarchy()) return;
    shown_ = true;
    prepare();
    group->setActive(true);
}

void RaceButtons::prepare() {
    auto flow = StageManager::Instance();
    eng::ContentLibrary* content = eng::world().content();
    note->text.clear();
    thisRun_.reset();
    const RacePlan* plan = RacePlan::Find();
    const bool racedReceived = plan && plan->GhostFor(flow->stage);
    // A clear keeps its run unless a faster one is kept: there is a run to share either way
    // (read only when asked, so that the result reads no file).
    shareButton->setActive(content != nullptr);
    // A clear that beat nothing: this run itself, with its places, becomes the ghost to race.
    if (!racedReceived && keptTimeBefore_ && flow->resultTime >= *keptTimeBefore_) {
        if (auto recorder = flow->getComponent<RunRecorder>())
            thisRun_ = recorder->Run(
                {flow->resultTime, flow->resultCoin, flow->totalScore, flow->evaluate});
        auto clock = eng::world().findObjectOfType<SplitClock>();
        thisRunCheckpoints_ = clock ? clock->checkpointFrames() : std::vector<int>{};
    }
    raceButton->setActive(racedReceived || thisRun_);
    raceLabel->setKey(racedReceived ? "race.again" : "race.this");
}

void RaceButtons::Share() {
    auto flow = StageManager::Instance();
    eng::ContentLibrary* content = eng::world().content();
    if (!flow || !content) return;
    std::string fileName;
    std::optional<std::string> text = ShareKeptRun(eng::store(), *content, flow->stage, fileName);
    if (!text) return;
    const std::string title = "chargeball: Stage" + std::to_string(flow->stage);
    if (eng::platform::shareLink(title, std::string(run_share::kLinkKey) + *text))
        note->setKey("race.shared");
    else {
        // No link was handed on, so the note shows the file name filled in by ShareKeptRun. That
        // is plain text, not a table entry, so the key is cleared.
        note->key.clear();
        note->text = fileName;
    }
}

void RaceButtons::Race() {
    RacePlan* plan = RacePlan::Find();
    if (!plan) return;
    // thisRun_ is set only when no received ghost was raced. Otherwise the plan keeps the ghost it
    // has and races it again.
    if (thisRun_) {
        plan->ghost = std::move(*thisRun_);
        plan->ghostCheckpoints = thisRunCheckpoints_;
        thisRun_.reset();
    }
    eng::time().timeScale = 1;  // the goal's slow motion
    StartRace();
}

ENG_REGISTER(RaceButtons, t) {
    t.field("group", &RaceButtons::group)
        .field("shareButton", &RaceButtons::shareButton)
        .field("raceButton", &RaceButtons::raceButton)
        .field("raceLabel", &RaceButtons::raceLabel)
        .field("note", &RaceButtons::note);
    t.op("Share", &RaceButtons::Share);
    t.op("Race", &RaceButtons::Race);
}
