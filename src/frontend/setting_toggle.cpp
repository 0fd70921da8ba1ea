/*
 * Keeps no copy of the setting: the store is read each time, and shownOn_ only remembers what the
 * label last said.
 */
#include "frontend/setting_toggle.h"

#include "core/play_sound.h"
#include "core/saved_ranges.h"
#include "core/scene_names.h"
#include "engine/base/store.h"
#include "engine/scene/registry.h"
#include "engine/scene/world.h"
#include "frontend/start_scene_manager.h"

bool SettingToggle::IsOn(const eng::Store& store, std::string_view key, bool defaultOn) {
    return saved::readSwitch(store, key, defaultOn);
}

bool SettingToggle::isOn() const {
    return IsOn(eng::store(), key, defaultOn);
}

void SettingToggle::start() {
    // Needed even though update() follows changes: shownOn_ begins as false, so a setting that is
    // off would look already shown and its label would never be set.
    showState();
}

void SettingToggle::update() {
    // The save can change under the panel (a carried save taken in): the label follows it.
    if (shownOn_ != isOn()) showState();
}

void SettingToggle::OnClick() {
    // In a scene without a gate the tap is taken.
    if (auto screen = StartSceneManager::Instance(); screen && !screen->buttonPlayable) return;
    PlaySound(names::sound::Decide, this);
    // Writes the opposite of what is read now, so a missing key that defaults to on is stored as 0
    // by the first tap.
    eng::store().setInt(key, isOn() ? 0 : 1);
    showState();
}

void SettingToggle::showState() {
    shownOn_ = isOn();
    if (eng::Text* text = stateText.get()) text->setKey(shownOn_ ? onText : offText);
}

ENG_REGISTER(SettingToggle, t) {
    t.field("key", &SettingToggle::key)
        .field("defaultOn", &SettingToggle::defaultOn)
        .field("stateText", &SettingToggle::stateText)
        .field("onText", &SettingToggle::onText)
        .field("offText", &SettingToggle::offText);
    t.op("OnClick", &SettingToggle::OnClick);
}
