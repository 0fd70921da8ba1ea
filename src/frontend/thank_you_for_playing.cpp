/*
 * One tap joins two timed sequences: the entry accepts it from two seconds after start, update()
 * saves the viewing, and the exit loads the title two seconds later.
 */
#include "frontend/thank_you_for_playing.h"

#include "core/fade_panel.h"
#include "core/game_manager.h"
#include "core/scene_names.h"
#include "engine/audio/audio_source.h"
#include "engine/scene/registry.h"
#include "engine/scene/world.h"
#include "frontend/save_keys.h"

void ThankYouForPlaying::start() {
    playable = false;
    startSequence(EnterSequence());
}

eng::Sequence ThankYouForPlaying::EnterSequence() {
    co_await eng::wait(1);
    fadePanel->FadeIn();
    co_await eng::wait(1);
    playable = true;
}

void ThankYouForPlaying::update() {
    if (!playable || !eng::input().tappedOrPressed()) return;
    se_decide->Play();
    // Cleared at once, since update() keeps running and another tap would start a second
    // LeaveSequence().
    playable = false;
    GameManager::Instance()->thankYouViewed = true;
    eng::store().setInt(frontend::key::ThankYouViewed, 1);
    eng::store().flush();
    startSequence(LeaveSequence());
}

eng::Sequence ThankYouForPlaying::LeaveSequence() {
    co_await eng::wait(1);
    fadePanel->FadeOut();
    // Gives the cover a second to grow before the scene is replaced.
    co_await eng::wait(1);
    eng::world().loadScene(names::scene::Title);
}

ENG_REGISTER(ThankYouForPlaying, t) {
    t.field("fadePanel", &ThankYouForPlaying::fadePanel)
        .field("se_decide", &ThankYouForPlaying::se_decide);
}
