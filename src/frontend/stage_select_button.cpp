#include "frontend/stage_select_button.h"

#include <string>

#include "core/game_manager.h"
#include "core/play_sound.h"
#include "core/scene_names.h"
#include "engine/scene/registry.h"
#include "engine/scene/world.h"
#include "frontend/scene_cover.h"
#include "frontend/stage_lock.h"
#include "frontend/start_scene_manager.h"

namespace {

bool isOpen(const StageSelectButton& b) {
    return frontend::IsStageOpen(*GameManager::Instance(), b.stageNumber, b.isStageEx);
}

}  // namespace

void StageSelectButton::start() {
    // Read once per entry into the scene; a record cannot change while it is open.
    bool open = isOpen(*this);
    lockPanel->setActive(!open);
    stageData->setActive(open);
}

void StageSelectButton::OnClick() {
    auto gate = StartSceneManager::Instance();
    if (!gate->buttonPlayable) return;
    PlaySound(names::sound::Decide, this);
    gate->buttonPlayable = false;
    if (!isOpen(*this)) {
        unlockPopUp->setActive(true);
        return;
    }
    startSequence(SelectSequence());
}

eng::Sequence StageSelectButton::SelectSequence() {
    co_await eng::wait(0.3f);
    frontend::SceneCover(*this)->FadeOut();
    co_await eng::wait(1);
    // A stage is always two scenes: the game scene, and the stage's layout added beside it.
    eng::world().loadScene(names::scene::InGame);
    eng::world().addScene(names::scene::StagePrefix + std::to_string(stageNumber));
}

ENG_REGISTER(StageSelectButton, t) {
    t.field("stageNumber", &StageSelectButton::stageNumber)
        .field("unlockPopUp", &StageSelectButton::unlockPopUp)
        .field("lockPanel", &StageSelectButton::lockPanel)
        .field("stageData", &StageSelectButton::stageData)
        .field("isStageEx", &StageSelectButton::isStageEx);
    t.op("OnClick", &StageSelectButton::OnClick);
}
