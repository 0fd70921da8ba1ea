// Opening and closing the camera view with the time scale.
#include "ui/camera_button.h"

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

void CameraButton::OnPointerDown() {
    StageManager& flow = *StageManager::Instance();
    if (flow.isPlayable && flow.buttonPlayable && !flow.menuMode) {
        menuOpenPhase = true;
        flow.isPlayable = false;
        flow.cameraMode = true;
        playerIcon->setActive(false);
        playerCamera->setActive(true);
        menuPanel->setActive(true);
        uiCanvas->setActive(false);
        PlaySound(names::sound::Decide, this);
        eng::time().timeScale = 0;
    } else if (!flow.isPlayable && flow.buttonPlayable) {
        menuClosePhase = true;
    }
    ButtonBounce::Bounce(*gameObject(), tween_, kPressedScale, kPressSeconds);
}

void CameraButton::OnPointerUp() {
    ButtonBounce::Bounce(*gameObject(), tween_, 1, kPressSeconds);
    if (menuOpenPhase) {
        menuOpenPhase = false;
        return;
    }
    if (!menuClosePhase) return;
    menuClosePhase = false;
    ResumePlayAfterClose(*this);
    menuPanel->setActive(false);
    uiCanvas->setActive(true);
    playerIcon->setActive(true);
    playerCamera->setActive(false);
    PlaySound(names::sound::Cancel, this);
    eng::time().timeScale = 1;
    StageManager::Instance()->cameraMode = false;
}

ENG_REGISTER(CameraButton, t) {
    t.field("menuPanel", &CameraButton::menuPanel)
        .field("uiCanvas", &CameraButton::uiCanvas)
        .field("playerIcon", &CameraButton::playerIcon)
        .field("playerCamera", &CameraButton::playerCamera);
    t.op("OnPointerDown", &CameraButton::OnPointerDown)
        .op("OnPointerUp", &CameraButton::OnPointerUp);
}
