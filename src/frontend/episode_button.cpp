#include "frontend/episode_button.h"

#include "core/play_sound.h"
#include "core/scene_names.h"
#include "engine/scene/world.h"
#include "frontend/scene_cover.h"
#include "frontend/start_scene_manager.h"

void EpisodeButton::OnClick() {
    PlaySound(names::sound::Decide, this);
    // The panel must not close under the replay: hiding it would stop the replay half way,
    // under a full cover.
    StartSceneManager::Instance()->buttonPlayable = false;
    startSequence(ReplaySequence());
}

eng::Sequence EpisodeButton::ReplaySequence() {
    co_await eng::wait(0.3f);
    // Shut again: a pop-up that was still opening at the tap has reopened it meanwhile.
    StartSceneManager::Instance()->buttonPlayable = false;
    frontend::SceneCover(*this)->FadeOut();
    co_await eng::wait(1);
    switch (episodeType) {
        case Episode::opening:
            eng::world().loadScene(names::scene::Opening);
            break;
        case Episode::ending:
            eng::world().loadScene(names::scene::Ending);
            break;
    }
}

ENG_REGISTER(EpisodeButton, t) {
    t.field("episodeType", &EpisodeButton::episodeType);
    t.op("OnClick", &EpisodeButton::OnClick);
}
