/*
 * Exports the save or imports a picked one, depending on buttonType. Export finishes within the
 * tap, whereas import only opens the picker there and update polls for the file in later frames. A
 * file that is taken leads to a reload of the keeper and of the stage select.
 */
#include "frontend/save_transfer_button.h"

#include "core/carried_save.h"
#include "core/game_manager.h"
#include "core/play_sound.h"
#include "core/scene_names.h"
#include "engine/base/log.h"
#include "engine/platform/save_file.h"
#include "engine/scene/world.h"
#include "frontend/start_scene_manager.h"

void SaveTransferButton::OnClick() {
    if (!StartSceneManager::Instance()->buttonPlayable) return;
    PlaySound(names::sound::Decide, this);
    eng::Store& store = eng::store();
    if (buttonType == ButtonType::export_save) {
        store.flush();  // what is handed out is what is saved
        // An empty result from the export means that it failed.
        say(eng::platform::exportSaveFile(store).empty() ? exportFailedMessage : exportedMessage);
    } else {
        eng::platform::pickSaveFile(store);
    }
}

void SaveTransferButton::update() {
    // Taking a picked file removes it from the platform's hands, so the export button must not ask
    // for it.
    if (buttonType != ButtonType::import_save) return;
    std::optional<eng::platform::PickedSaveFile> picked = eng::platform::takePickedSaveFile();
    if (!picked) return;
    // This is a file that could not be read at all; one that was read but is not accepted as a
    // save gets refusedMessage below.
    if (!picked->error.empty()) {
        eng::log::error("save: not taken: " + picked->error);
        say(unreadableMessage);
        return;
    }
    std::string why;
    if (!TakeCarriedSave(eng::store(), picked->bytes, why)) {
        eng::log::error("save: " + picked->name + " not taken (" + why +
                        "); the save here is kept as it was");
        say(refusedMessage);
        return;
    }
    eng::log::info("save: " + picked->name + " taken in place of the save here");
    // The keeper holds values read from the old save, so it is refreshed before the scene that
    // shows them opens.
    if (auto keeper = GameManager::Instance()) keeper->ReloadSave();
    // Every card, lock and record of the select screen is read afresh as it opens.
    eng::world().loadScene(names::scene::StageSelect);
}

void SaveTransferButton::say(const std::string& message) {
    if (eng::Text* text = messageText.get()) text->setKey(message);
}

ENG_REGISTER(SaveTransferButton, t) {
    t.field("buttonType", &SaveTransferButton::buttonType)
        .field("messageText", &SaveTransferButton::messageText)
        .field("exportedMessage", &SaveTransferButton::exportedMessage)
        .field("exportFailedMessage", &SaveTransferButton::exportFailedMessage)
        .field("refusedMessage", &SaveTransferButton::refusedMessage)
        .field("unreadableMessage", &SaveTransferButton::unreadableMessage);
    t.op("OnClick", &SaveTransferButton::OnClick);
}
