/*
 * Redraws the settings from the keeper every frame, so the buttons that change them need not know
 * about the panel.
 */
#include "frontend/setting_panel.h"

#include <string>

#include "core/game_manager.h"
#include "engine/scene/registry.h"
#include "engine/scene/world.h"
#include "frontend/start_scene_manager.h"

void SettingPanel::onEnable() {
    PopUpAnimation::onEnable();
    // Asked each time the panel is shown.
    endingButton->setActive(GameManager::Instance()->endingViewed);
}

void SettingPanel::update() {
    auto settings = GameManager::Instance();
    const char* operation =
        settings->operationType != 0 ? frontend::kOperationPull : frontend::kOperationNormal;
    // The key is set only when it differs, sparing a text lookup on each frame.
    if (operationTypeText->key != operation) operationTypeText->setKey(operation);
    bgmVolumeText->text = std::to_string(settings->bgmVolume);
    seVolumeText->text = std::to_string(settings->seVolume);
}

void SettingPanel::ClosePopUp() {
    // The base class checks the gate too, but without this check a press during the animation
    // would still flush the store.
    if (!StartSceneManager::Instance()->buttonPlayable) return;
    eng::store().flush();
    PopUpAnimation::ClosePopUp();
}

ENG_REGISTER(SettingPanel, t) {
    t.field("operationTypeText", &SettingPanel::operationTypeText)
        .field("bgmVolumeText", &SettingPanel::bgmVolumeText)
        .field("seVolumeText", &SettingPanel::seVolumeText)
        .field("endingButton", &SettingPanel::endingButton);
    t.op("ClosePopUp", &SettingPanel::ClosePopUp);
}
