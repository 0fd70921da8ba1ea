// The way back to the stage select, with its interstitial.
#include "ui/go_select_button.h"

#include "core/scene_names.h"
#include "core/stage_manager.h"
#include "engine/scene/registry.h"
#include "engine/scene/world.h"
#include "ui/leave_stage.h"

void GoSelectButton::OnClick() {
    BeginLeavingStage(*this);
    startSequence(Leave());
}

// Gives the cover one second of scaled time, which is why OnClick restores the time scale first.
// The advertisement is requested before the scene change, through the game scene's StageManager.
eng::Sequence GoSelectButton::Leave() {
    CoverStageForLeaving(*this);
    co_await eng::wait(1.0f);
    StageManager::Instance()->ShowInterstitial();
    eng::world().loadScene(names::scene::StageSelect);
}

ENG_REGISTER(GoSelectButton, t) {
    t.op("OnClick", &GoSelectButton::OnClick);
}
