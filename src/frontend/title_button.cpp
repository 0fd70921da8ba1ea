/*
 * Takes the title's one tap and leaves for the next scene. OnClick() works only while
 * `buttonPlayable` is open, and LeaveSequence() loads the scene 1.5 seconds after it.
 */
#include "frontend/title_button.h"

#include "core/game_manager.h"
#include "core/play_sound.h"
#include "core/scene_names.h"
#include "engine/scene/registry.h"
#include "engine/scene/world.h"
#include "frontend/scene_cover.h"
#include "stage_objects/flash_text.h"

void TitleButton::start() {
    // Overrides any value from the scene data, so the button stays shut until TitleText opens it.
    buttonPlayable = false;
}

void TitleButton::OnClick() {
    if (!buttonPlayable) return;
    buttonPlayable = false;  // one tap only
    PlaySound(names::sound::Select, this);
    // Changes the live interval for good; the gate above keeps it from being divided twice.
    tapText->flashInterval /= 5;
    startSequence(LeaveSequence());
}

eng::Sequence TitleButton::LeaveSequence() {
    co_await eng::wait(1);
    PlaySound(names::sound::Decide, this);
    frontend::SceneCover(*this)->FadeOut();
    // The next scene opens while the cover is still growing; its own cover takes over.
    co_await eng::wait(0.5f);
    eng::world().loadScene(GameManager::Instance()->openingViewed ? names::scene::StageSelect
                                                                  : names::scene::Opening);
}

ENG_REGISTER(TitleButton, t) {
    t.field("buttonPlayable", &TitleButton::buttonPlayable).field("tapText", &TitleButton::tapText);
    t.op("OnClick", &TitleButton::OnClick);
}
