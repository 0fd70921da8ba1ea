/*
 * Steps one player setting to its next choice on each tap and keeps a label showing the current
 * one. The `setting` field picks the store key, the list of choices, the value read and the
 * wording, so the four switches on it have to agree. A tap writes the store, then the label is
 * read back through assists::Current(); shown_ holds the value last shown, which update compares
 * each time.
 */
#include "frontend/assist_setting.h"

#include <iterator>
#include <string>
#include <vector>

#include "core/assists.h"
#include "core/play_sound.h"
#include "core/scene_names.h"
#include "engine/base/store.h"
#include "engine/scene/world.h"
#include "frontend/start_scene_manager.h"

namespace {

// Speed breaks out to the last return, so a value outside the enum also gets a key.
const char* savedKey(AssistSetting::Setting s) {
    switch (s) {
        case AssistSetting::Setting::shake:
            return assists::key::ScreenShake;
        case AssistSetting::Setting::flashing:
            return assists::key::ReducedFlashing;
        case AssistSetting::Setting::vibration:
            return assists::key::Vibration;
        case AssistSetting::Setting::speed:
            break;
    }
    return assists::key::GameSpeed;
}

// The values a tap steps through, in order.
std::vector<int> choices(AssistSetting::Setting s) {
    switch (s) {
        case AssistSetting::Setting::shake:
            return {std::begin(assists::kShakeChoices), std::end(assists::kShakeChoices)};
        case AssistSetting::Setting::flashing:
            return {0, 1};  // flashing, then steady
        case AssistSetting::Setting::vibration:
            return {1, 0};
        case AssistSetting::Setting::speed:
            break;
    }
    return {std::begin(assists::kSpeedChoices), std::end(assists::kSpeedChoices)};
}

}  // namespace

// Switches come back as 1 or 0 so that they compare with the entries of choices().
int AssistSetting::value() const {
    const assists::Settings now = assists::Current();
    switch (setting) {
        case Setting::shake:
            return now.shakePercent;
        case Setting::flashing:
            return now.reducedFlashing ? 1 : 0;
        case Setting::vibration:
            return now.vibration ? 1 : 0;
        case Setting::speed:
            break;
    }
    return now.gameSpeedPercent;
}

void AssistSetting::start() {
    showState();
}

void AssistSetting::update() {
    // The save can change under the panel (a carried save taken in): the label follows it.
    if (shown_ != value()) showState();
}

void AssistSetting::OnClick() {
    if (auto screen = StartSceneManager::Instance(); screen && !screen->buttonPlayable) return;
    PlaySound(names::sound::Decide, this);
    const std::vector<int> all = choices(setting);
    // Stays 0 when the current value is not among the choices, so the tap then picks the first.
    // Otherwise it wraps: vibration at 0 is index 1 of {1, 0}, and (1 + 1) % 2 leads back to 1.
    size_t next = 0;
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i] == value()) next = (i + 1) % all.size();
    eng::store().setInt(savedKey(setting), all[next]);
    showState();
}

void AssistSetting::showState() {
    // Set before the label check, so a missing label does not make update call this again every
    // time.
    shown_ = value();
    eng::Text* text = stateText.get();
    if (!text) return;
    switch (setting) {
        case Setting::shake:
            text->setKey(shown_ == 100 ? "settings.on"
                         : shown_ == 0 ? "settings.off"
                                       : "settings.shake.half");
            return;
        case Setting::flashing:
            // The value tells whether flashing is reduced, the label whether there is flashing, so
            // 1 reads as off.
            text->setKey(shown_ == 1 ? "settings.off" : "settings.on");
            return;
        case Setting::vibration:
            text->setKey(shown_ == 1 ? "settings.on" : "settings.off");
            return;
        case Setting::speed:
            break;
    }
    // A key left here would let Text's lateUpdate put its words back over the number.
    text->key.clear();  // a number reads the same in every language
    text->text = std::to_string(shown_) + "%";
}

ENG_REGISTER(AssistSetting, t) {
    t.field("setting", &AssistSetting::setting).field("stateText", &AssistSetting::stateText);
    t.op("OnClick", &AssistSetting::OnClick);
}
