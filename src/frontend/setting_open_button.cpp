/*
 * Lets a tap show the settings panel only while the scene's shared gate is open.
 */
#include "frontend/setting_open_button.h"

#include "core/play_sound.h"
#include "core/scene_names.h"
#include "engine/base/log.h"
#include "engine/scene/registry.h"
#include "frontend/start_scene_manager.h"

void SettingOpenButton::OnClick() {
    auto gate = StartSceneManager::Instance();
    if (!gate->buttonPlayable) return;
    PlaySound(names::sound::Decide, this);
    eng::log::debug("settings: the panel opens");
    settingPanel->setActive(true);
    // Controls that check this gate now ignore taps, including a second tap on this button.
    gate->buttonPlayable = false;
}

ENG_REGISTER(SettingOpenButton, t) {
    t.field("settingPanel", &SettingOpenButton::settingPanel);
    t.op("OnClick", &SettingOpenButton::OnClick);
}
