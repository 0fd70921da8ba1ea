#include "frontend/setting_toggle.h"

#include "core/play_sound.h"
#include "core/scene_names.h"
#include "engine/base/store.h"
#include "engine/scene/registry.h"
#include "engine/scene/world.h"

bool SettingToggle::IsOn(const eng::Store& store, std::string_view key, bool defaultOn) {
    return store.hasKey(key) ? store.getInt(key) != 0 : defaultOn;
}

bool SettingToggle::isOn() const {
    return IsOn(eng::store(), key, defaultOn);
}

void SettingToggle::start() {
    showState();
}

void SettingToggle::OnClick() {
    PlaySound(names::sound::Decide, this);
    eng::store().setInt(key, isOn() ? 0 : 1);
    showState();
}

void SettingToggle::showState() {
    stateText->setKey(isOn() ? onText : offText);
}

ENG_REGISTER(SettingToggle, t) {
    t.field("key", &SettingToggle::key)
        .field("defaultOn", &SettingToggle::defaultOn)
        .field("stateText", &SettingToggle::stateText)
        .field("onText", &SettingToggle::onText)
        .field("offText", &SettingToggle::offText);
    t.op("OnClick", &SettingToggle::OnClick);
}
