// Opening and closing the pause menu with the time scale.
#include "ui/menu_button.h"

#include "core/stage_manager.h"
#include "engine/scene/registry.h"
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

ENG_REGISTER(MenuButton, t) {
    t.field("menuPanel", &MenuButton::menuPanel);
    t.op("OnPointerDown", &MenuButton::OnPointerDown).op("OnPointerUp", &MenuButton::OnPointerUp);
}
