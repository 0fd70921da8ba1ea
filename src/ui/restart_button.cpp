// Restarting the stage from the pause menu or the result.
#include "ui/restart_button.h"

#include "core/play_sound.h"
#include "core/scene_names.h"
#include "core/stage_manager.h"
#include "engine/scene/registry.h"

void RestartButton::OnClick() {
    PlaySound(names::sound::Decide, this);
    StageManager& flow = *StageManager::Instance();
    flow.Restart();
    parentPanel->setActive(false);
    // Left set, the menu's mode would make the camera button refuse to open until the menu had
    // been opened and closed once more.
    flow.menuMode = false;
}

ENG_REGISTER(RestartButton, t) {
    t.field("parentPanel", &RestartButton::parentPanel);
    t.op("OnClick", &RestartButton::OnClick);
}
