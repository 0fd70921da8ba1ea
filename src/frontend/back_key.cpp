#include "frontend/back_key.h"

#include <memory>

#include "core/play_sound.h"
#include "core/scene_names.h"
#include "engine/base/log.h"
#include "engine/platform/browser.h"
#include "engine/scene/registry.h"
#include "engine/scene/world.h"
#include "frontend/pop_up_animation.h"
#include "frontend/scene_cover.h"
#include "frontend/start_scene_manager.h"
#include "frontend/title_button.h"
#include "ui/menu_button.h"

namespace {

// The pop-up drawn on top: of those shown, the last in the scene's order.
PopUpAnimation* topmostPopUp(eng::World& world) {
    PopUpAnimation* top = nullptr;
    for (const auto& obj : world.allObjects()) {
        if (!obj->activeInHierarchy() || obj->destroyRequested()) continue;
        // There is no early exit, as a later match must replace an earlier one: with pop-ups shown
        // at places 3 and 7, the one at 7 is returned. With none shown the result stays null.
        for (const auto& c : obj->components())
            if (auto* p = dynamic_cast<PopUpAnimation*>(c.get()); p && p->enabled()) top = p;
    }
    return top;
}

}  // namespace

void BackKey::update() {
    if (eng::input().back()) GoBack();
}

bool BackKey::GoBack() {
    eng::World& w = *world();
    if (BackInStage(w)) return true;
    if (w.findObjectOfType<StartSceneManager>()) return BackOnStageSelect();
    if (w.findObjectOfType<TitleButton>()) {
        // A page is left rather than ended: the browser goes back, and the game stays on the
        // title behind it, for the browser's Forward or a page that had nothing before it.
        if (eng::platform::leavePage()) {
            eng::log::debug("title: the page lets the browser go back");
            return true;
        }
        eng::log::debug("title: the player quits");
        w.requestQuit();
        return true;
    }
    return false;
}

bool BackKey::BackOnStageSelect() {
    auto gate = StartSceneManager::Instance();
    if (!gate->buttonPlayable) return false;  // a pop-up is moving, or the scene is being left
    if (PopUpAnimation* top = topmostPopUp(*world())) {
        eng::log::debug("back: closes " + top->gameObject()->name);
        top->ClosePopUp();
        return true;
    }
    eng::log::debug("back: to the title");
    // Cleared before the sequence starts, so another Back during the fade stops at the check above
    // instead of starting a second one.
    gate->buttonPlayable = false;
    PlaySound(names::sound::Cancel, this);
    startSequence(BackToTitleSequence());
    return true;
}

eng::Sequence BackKey::BackToTitleSequence() {
    frontend::SceneCover(*this)->FadeOut();
    co_await eng::wait(1);
    eng::world().loadScene(names::scene::Title);
}

ENG_REGISTER(BackKey, t) {
    (void)t;
}
