/*
 * Opens the details pop-up for one stage and moves the button's label during a press. A tap counts
 * only while the shared buttonPlayable flag is set, and clears it; the pointer calls ignore the
 * flag.
 */
#include "frontend/detail_button.h"

#include "core/play_sound.h"
#include "core/scene_names.h"
#include "engine/scene/registry.h"
#include "frontend/detail_pop_up.h"
#include "frontend/start_scene_manager.h"

namespace {
constexpr float kPressDepth = 20;  // canvas units the label sinks
}

void DetailButton::OnClick() {
    auto gate = StartSceneManager::Instance();
    if (!gate->buttonPlayable) return;
    PlaySound(names::sound::Decide, this);
    gate->buttonPlayable = false;
    detailPopUp->setActive(true);
    detailPopUp->getComponent<DetailPopUp>()->SetUp(stageNum);
}

void DetailButton::OnPointerDown() {
    detailTextTr->transform.translate({0, -kPressDepth, 0});
}

void DetailButton::OnPointerUp() {
    // Undoes the shift instead of restoring a stored position, so an up call without its down call
    // would leave the label 20 units too high.
    detailTextTr->transform.translate({0, kPressDepth, 0});
}

ENG_REGISTER(DetailButton, t) {
    t.field("stageNum", &DetailButton::stageNum)
        .field("detailPopUp", &DetailButton::detailPopUp)
        .field("detailTextTr", &DetailButton::detailTextTr);
    t.op("OnClick", &DetailButton::OnClick)
        .op("OnPointerDown", &DetailButton::OnPointerDown)
        .op("OnPointerUp", &DetailButton::OnPointerUp);
}
