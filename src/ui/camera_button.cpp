// Opening and closing the camera view with the time scale.
#include "ui/camera_button.h"

#include "core/stage_manager.h"
#include "engine/scene/registry.h"
#include "ui/overlay_toggle.h"

// Each handler builds a short-lived OverlayToggle that refers to this button's own flags and
// tween, so the phase set by the press is still there for the release.
void CameraButton::OnPointerDown() {
    bool noPauseMenu = !StageManager::Instance()->menuMode;
    OverlayToggle{menuOpenPhase, menuClosePhase, tween_}.press(*this, noPauseMenu, [&] {
        // BackInStage reads this mode to choose the camera button over the menu button while play
        // is stopped.
        StageManager::Instance()->cameraMode = true;
        playerIcon->setActive(false);
        playerCamera->setActive(true);
        menuPanel->setActive(true);
        uiCanvas->setActive(false);
    });
}

void CameraButton::OnPointerUp() {
    // The callback runs only if the press before it set menuClosePhase, so the release of the
    // opening press leaves the view up.
    OverlayToggle{menuOpenPhase, menuClosePhase, tween_}.release(*this, [&] {
        menuPanel->setActive(false);
        uiCanvas->setActive(true);
        playerIcon->setActive(true);
        playerCamera->setActive(false);
        StageManager::Instance()->cameraMode = false;
    });
}

ENG_REGISTER(CameraButton, t) {
    t.field("menuPanel", &CameraButton::menuPanel)
        .field("uiCanvas", &CameraButton::uiCanvas)
        .field("playerIcon", &CameraButton::playerIcon)
        .field("playerCamera", &CameraButton::playerCamera);
    t.op("OnPointerDown", &CameraButton::OnPointerDown)
        .op("OnPointerUp", &CameraButton::OnPointerUp);
}
