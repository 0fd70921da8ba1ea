/*
 * Turns one press into one change of a setting, with the button's type choosing which. Each change
 * goes first to the keeper, which holds the value the panel displays, and then to the store;
 * volume changes also go to the mixer in between.
 */
#include "frontend/setting_buttons.h"

#include <algorithm>

#include "core/game_manager.h"
#include "core/play_sound.h"
#include "core/scene_names.h"
#include "engine/scene/world.h"
#include "frontend/save_keys.h"
#include "frontend/start_scene_manager.h"

namespace {

constexpr int kMinLevel = 0;
constexpr int kMaxLevel = 5;

// The mixer gain of a level; the keeper uses the same at launch, so a level always sounds alike.
float levelGain(int level) {
    // Level 0 gives 0.001, level 3 gives 0.601 and level 5 gives 1.001, so the gain is never
    // exactly zero.
    return static_cast<float>(level) * 0.2f + 0.001f;
}

}  // namespace

void SettingButtons::OnClick() {
    if (!StartSceneManager::Instance()->buttonPlayable) return;
    // Also at a limit: the press is heard even when the level cannot move.
    PlaySound(names::sound::Decide, this);
    auto settings = GameManager::Instance();
    eng::Store& store = eng::store();
    switch (buttonType) {
        case ButtonType::operation:
            // Any value other than 1 becomes 1, so the first press brings a stray value back into
            // the pair 0 and 1.
            settings->operationType = settings->operationType != 1 ? 1 : 0;
            store.setInt(frontend::key::OperationType, settings->operationType);
            break;
        case ButtonType::bgm_right:
        case ButtonType::bgm_left: {
            int step = buttonType == ButtonType::bgm_right ? 1 : -1;
            // At level 5 a step up makes 6 and is clamped back to 5; the unchanged level is then
            // applied and stored again.
            settings->bgmVolume = std::clamp(settings->bgmVolume + step, kMinLevel, kMaxLevel);
            settings->ChangeBGMVolume(levelGain(settings->bgmVolume));
            store.setInt(frontend::key::BgmVolume, settings->bgmVolume);
            break;
        }
        case ButtonType::se_right:
        case ButtonType::se_left: {
            int step = buttonType == ButtonType::se_right ? 1 : -1;
            // The same steps as for the music, on the sound-effect level and its own key.
            settings->seVolume = std::clamp(settings->seVolume + step, kMinLevel, kMaxLevel);
            settings->ChangeSEVolume(levelGain(settings->seVolume));
            store.setInt(frontend::key::SeVolume, settings->seVolume);
            break;
        }
    }
}

ENG_REGISTER(SettingButtons, t) {
    t.field("buttonType", &SettingButtons::buttonType);
    t.op("OnClick", &SettingButtons::OnClick);
}
