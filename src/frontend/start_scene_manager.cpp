#include "frontend/start_scene_manager.h"

#include "core/play_sound.h"
#include "core/scene_names.h"
#include "engine/base/log.h"
#include "engine/scene/registry.h"
#include "frontend/scene_cover.h"

void StartSceneManager::start() {
    startSequence(EntrySequence());
    // A stage left from its pause menu may have stopped the clock; the select screen runs.
    eng::time().timeScale = 1;
}

eng::Sequence StartSceneManager::EntrySequence() {
    co_await eng::wait(1);
    frontend::SceneCover(*this)->FadeIn();
    PlaySound(names::sound::Music, this);
    co_await eng::wait(1);
    buttonPlayable = true;
    eng::log::debug("stage select: taps open");
}

ENG_REGISTER(StartSceneManager, t) {
    t.field("dontDestroyOnLoad", &StartSceneManager::dontDestroyOnLoad)
        .field("buttonPlayable", &StartSceneManager::buttonPlayable);
}
