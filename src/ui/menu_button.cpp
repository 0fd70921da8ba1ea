// Opening and closing the pause menu with the time scale.
#include "ui/menu_button.h"

#include "core/play_sound.h"
#include "core/scene_names.h"
#include "core/stage_manager.h"
#include "engine/scene/registry.h"
#include "engine/scene/world.h"
#include "ui/button_bounce.h"
#include "ui/resume_play.h"

namespace {
constexpr float kPressedScale = 0.8f;
constexpr float kPressSeconds = 0.1f;
}  // namespace

void MenuButton::OnPointerDown() {
    StageManager& flow = *StageManager::Instance();
    if (flow.isPlayable && flow.buttonPlayable) {
        menuOpenPhase = true;
        flow.isPlayable = false;
        flow.menuMode = true;
        menuPanel->setActive(true);
        PlaySound(names::sound::Decide, this);
        eng::time().timeScale = 0;
    } else if (!flow.isPlayable && flow.buttonPlayable) {
        menuClosePhase = true;
    }
    ButtonBounce::Bounce(*gameObject(), tween_, kPressedScale, kPressSeconds);
}

void MenuButton::OnPointerUp() {
    ButtonBounce::Bounce(*gameObject(), tween_, 1, kPressSeconds);
    if (menuOpenPhase) {
        menuOpenPhase = false;  // the release of the opening press leaves the menu open
        return;
    }
    if (!menuClosePhase) return;
    menuClosePhase = false;
    ResumePlayAfterClose(*this);
    menuPanel->setActive(false);
    PlaySound(names::sound::Cancel, this);
    eng::time().timeScale = 1;
    StageManager::Instance()->menuMode = false;
}

ENG_REGISTER(MenuButton, t) {
    t.field("menuPanel", &MenuButton::menuPanel);
    t.op("OnPointerDown", &MenuButton::OnPointerDown).op("OnPointerUp", &MenuButton::OnPointerUp);
}
