// Opening and closing the pause menu with the time scale.
#include "ui/menu_button.h"

#include "core/stage_manager.h"
#include "engine/base/log.h"
#include "engine/scene/registry.h"
#include "engine/scene/world.h"
#include "ui/camera_button.h"
#include "ui/overlay_toggle.h"

// Passes true because the menu needs nothing beyond what press checks itself. The mode set here
// keeps the camera button from opening its view over the menu.
void MenuButton::OnPointerDown() {
    OverlayToggle{menuOpenPhase, menuClosePhase, tween_}.press(*this, true, [&] {
        StageManager::Instance()->menuMode = true;
        menuPanel->setActive(true);
    });
}

void MenuButton::OnPointerUp() {
    OverlayToggle{menuOpenPhase, menuClosePhase, tween_}.release(*this, [&] {
        menuPanel->setActive(false);
        StageManager::Instance()->menuMode = false;
    });
}

namespace {
// Runs both handlers back to back, so one call is a whole tap: it opens the overlay if play is
// running, or closes it if play is stopped. False when the world has no such button.
template <class Button>
bool pressAndRelease(eng::World& world) {
    eng::Ref<Button> button = world.findObjectOfType<Button>();
    if (!button.get()) return false;
    button->OnPointerDown();
    button->OnPointerUp();
    return true;
}
}  // namespace

bool PauseWhileAway(eng::World& world) {
    StageManager* flow = world.findObjectOfType<StageManager>().get();
    // isPlayable must be checked here, since the same tap with the menu already open would close
    // it.
    if (!flow || !flow->isPlayable || !flow->buttonPlayable) return false;
    if (!pressAndRelease<MenuButton>(world)) return false;
    eng::log::debug("stage: paused while away at " + std::to_string(flow->time) + " s");
    return true;
}

bool BackInStage(eng::World& world) {
    StageManager* flow = world.findObjectOfType<StageManager>().get();
    if (!flow || !flow->buttonPlayable) return false;
    if (flow->isPlayable) return pressAndRelease<MenuButton>(world);
    if (flow->cameraMode) return pressAndRelease<CameraButton>(world);
    if (flow->menuMode) return pressAndRelease<MenuButton>(world);
    // Reached for the 0.1 s after an overlay closes: its mode is already cleared but isPlayable is
    // not yet set again.
    return false;
}

ENG_REGISTER(MenuButton, t) {
    t.field("menuPanel", &MenuButton::menuPanel);
    t.op("OnPointerDown", &MenuButton::OnPointerDown).op("OnPointerUp", &MenuButton::OnPointerUp);
}
