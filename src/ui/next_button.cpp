// The way on to the ending story or the thank-you screen.
#include "ui/next_button.h"

#include "core/scene_names.h"
#include "core/stage_manager.h"
#include "engine/scene/registry.h"
#include "engine/scene/world.h"
#include "ui/leave_stage.h"

// The time scale must be restored before the sequence starts: the wait in Leave counts scaled time
// and would not end at time scale 0.
void NextButton::OnClick() {
    BeginLeavingStage(*this);
    startSequence(Leave());
}

eng::Sequence NextButton::Leave() {
    CoverStageForLeaving(*this);
    co_await eng::wait(1.0f);
    // Stage 4 alone leads to Ending; every other number goes to ThankYou.
    const bool afterStage4 = StageManager::Instance()->stage == 4;
    eng::world().loadScene(afterStage4 ? names::scene::Ending : names::scene::ThankYou);
}

ENG_REGISTER(NextButton, t) {
    t.op("OnClick", &NextButton::OnClick);
}
