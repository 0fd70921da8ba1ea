// Opening and closing the pause menu with the time scale.
#include "ui/menu_button.h"

#include "core/stage_manager.h"
#include "engine/base/log.h"
#include "engine/scene/registry.h"
#include "engine/scene/world.h"
#include "ui/overlay_toggle.h"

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

bool PauseWhileAway(eng::World& world) {
    eng::Ref<MenuButton> menu = world.findObjectOfType<MenuButton>();
    StageManager* flow = StageManager::Instance().get();
    if (!menu.get() || !flow || !flow->isPlayable || !flow->buttonPlayable) return false;
    menu->OnPointerDown();
    menu->OnPointerUp();
    eng::log::debug("stage: paused while away");
    return true;
}

ENG_REGISTER(MenuButton, t) {
    t.field("menuPanel", &MenuButton::menuPanel);
    t.op("OnPointerDown", &MenuButton::OnPointerDown).op("OnPointerUp", &MenuButton::OnPointerUp);
}
