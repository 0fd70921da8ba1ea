/*
 * Flips the spoken language while the scene's gate is open, keeping the choice in the running game
 * and in the store before the texts are shown again.
 */
#include "frontend/language_button.h"

#include "core/game_manager.h"
#include "core/language.h"
#include "core/play_sound.h"
#include "core/scene_names.h"
#include "engine/scene/registry.h"
#include "engine/scene/world.h"
#include "frontend/start_scene_manager.h"

void LanguageButton::OnClick() {
    if (!StartSceneManager::Instance()->buttonPlayable) return;
    PlaySound(names::sound::Decide, this);
    auto settings = GameManager::Instance();
    // Only English leads to Japanese; a code that is neither turns to English.
    const language::Code next =
        settings->spokenLanguage == language::English ? language::Japanese : language::English;
    settings->spokenLanguage = next;
    eng::store().setInt(language::kSaveKey, next);
    language::show(next);
}

ENG_REGISTER(LanguageButton, t) {
    t.op("OnClick", &LanguageButton::OnClick);
}
