// The steps every leave of the game scene shares.
#include "ui/leave_stage.h"

#include "core/fade_panel.h"
#include "core/play_sound.h"
#include "core/scene_names.h"
#include "engine/scene/world.h"

void BeginLeavingStage(eng::Component& button) {
    eng::time().timeScale = 1;  // the waits of the leave pass even from the pause menu
    PlaySound(names::sound::Decide, &button);
}

void CoverStageForLeaving(eng::Component& button) {
    eng::Ref<FadePanel> fade = button.find(names::object::FadePanel)->getComponent<FadePanel>();
    if (FadePanel* f = fade.get())
        f->FadeOut();
    else
        (void)&*fade;  // reports the missing cover
    PlaySound(names::sound::Respawn, &button);
}
