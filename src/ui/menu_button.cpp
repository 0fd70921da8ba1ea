// Opening and closing the pause menu with the time scale.
#include "ui/menu_button.h"

#include "core/stage_manager.h"
#include "engine/base/log.h"
#include "engine/scene/registry.h"
#include "engine/scene/world.h"
#include "ui/camera_button.h"
#include "ui/overlay_toggle.h"

void MenuButton::OnPointerDown() {
    // The toggle is a temporary that holds references, so what a press leaves for its release
    // lives in this button's two flags and tween_. The pause menu has no condition of its own for
    // opening, hence true.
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
    // Past this check the game is being played, so the press can only open the menu. With the menu
    // already open, isPlayable is false, and a press and release here would close it.
    if (!flow || !flow->isPlayable || !flow->buttonPlayable) return false;
    if (!pressAndRelease<MenuButton>(world)) return false;
    eng::log::debug("stage: paused while away at " + std::to_string(flow->time) + " s");
    return true;
}

bool BackInStage(eng::World& world) {
    StageManager* flow = world.findObjectOfType<StageManager>().get();
    if (!flow || !flow->buttonPlayable) return false;
    // Both views stop play, so cameraMode tells which button has to close the open one. In the 0.1
    // s after a close, isPlayable is still false with neither mode set: what stays null and Back
    // does nothing.
    const bool camera = !flow->isPlayable && flow->cameraMode;
    const char* what = flow->isPlayable ? "back: the pause menu opens"
                       : camera         ? "back: the camera view closes"
                       : flow->menuMode ? "back: the pause menu closes"
                                        : nullptr;
    if (!what) return false;
    if (!(camera ? pressAndRelease<CameraButton>(world) : pressAndRelease<MenuButton>(world)))
        return false;
    eng::log::debug(what);
    return true;
}

ENG_REGISTER(MenuButton, t) {
    t.field("menuPanel", &MenuButton::menuPanel);
    t.op("OnPointerDown", &MenuButton::OnPointerDown).op("OnPointerUp", &MenuButton::OnPointerUp);
}
