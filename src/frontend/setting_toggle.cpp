#include "frontend/setting_toggle.h"

#include "core/play_sound.h"
#include "core/saved_ranges.h"
#include "core/scene_names.h"
#include "engine/scene/world.h"
#include "frontend/start_scene_manager.h"

bool SettingToggle::IsOn() const {
    return saved::readSwitch(eng::store(), key, defaultOn);
}

void SettingToggle::OnClick() {
    if (!StartSceneManager::Instance()->buttonPlayable) return;
    PlaySound(names::sound::Decide, this);
    eng::store().setInt(key, IsOn() ? 0 : 1);
}

void SettingToggle::update() {
    if (stateText) stateText->text = IsOn() ? onLabel : offLabel;
}

ENG_REGISTER(SettingToggle, t) {
    t.field("key", &SettingToggle::key)
        .field("defaultOn", &SettingToggle::defaultOn)
        .field("stateText", &SettingToggle::stateText)
        .field("onLabel", &SettingToggle::onLabel)
        .field("offLabel", &SettingToggle::offLabel);
    t.op("OnClick", &SettingToggle::OnClick);
}
