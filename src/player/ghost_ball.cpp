/*
 * Loads one list of positions at start and afterwards only reads from it. Each late update turns
 * the stage flow's count of play frames into an index, moves the object to that position and shows
 * or hides the picture to match; the fade runs only on frames that show it. When the setting is
 * off or no run loads, the list stays empty and every late update returns at once, leaving the
 * picture hidden.
 */
#include "player/ghost_ball.h"

#include <algorithm>
#include <cmath>

#include "core/best_runs.h"
#include "core/race_plan.h"
#include "core/scene_names.h"
#include "core/stage_data.h"
#include "core/stage_manager.h"
#include "engine/base/log.h"
#include "engine/content/catalog.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/registry.h"
#include "engine/scene/world.h"
#include "frontend/setting_toggle.h"

void GhostBall::start() {
    picture->setActive(false);
    if (!SettingToggle::IsOn(eng::store(), settingKey, true)) return;
    eng::ContentLibrary* content = eng::world().content();
    eng::ObjectRef dataObject = find(names::object::StageData);
    auto data = dataObject ? dataObject->getComponent<StageData>() : eng::Ref<StageData>();
    if (!content || !data) return;
    // A run someone shared, checked and being raced, flies in place of the player's best.
    if (const RacePlan* plan = RacePlan::Find(); plan && plan->GhostFor(data->stageNum)) {
        positions_ = plan->GhostFor(data->stageNum)->positions;
        racing_ = data->stageNum;
        return;
    }
    if (std::optional<RunFile> run = LoadBestRun(eng::store(), *content, data->stageNum))
        positions_ = std::move(run->positions);
}

void GhostBall::lateUpdate() {
    if (positions_.empty()) return;
    auto flow = StageManager::Instance();
    // A playFrames of 1 maps to index 0; a count of 0, a replay or a missing flow gives a negative
    // index, which hides the ghost.
    const int frame = flow && !flow->replaying ? flow->playFrames - 1 : -1;
    shown_ = frame >= 0 && frame < static_cast<int>(positions_.size()) ? frame : -1;
    if (shown_ >= 0) {
        const eng::Vec2 at = positions_[static_cast<size_t>(shown_)];
        transform().setPosition({at.x, at.y, transform().position().z});
    }
    const bool show = shown_ >= 0;
    if (picture->activeSelf() != show) picture->setActive(show);
    if (show) fadeNearTheBall();
    if (show && racing_) {
        eng::log::info("ghost: the raced run of Stage" + std::to_string(racing_) + " flies");
        racing_ = 0;  // said once
    }
}

void GhostBall::fadeNearTheBall() {
    auto sprite = picture->getComponent<eng::SpriteRenderer>();
    eng::ObjectRef player = find(names::object::Player);
    if (!sprite || !player) return;
    // Read once, before the first write below: reading it again later would return an already
    // faded value and compound the fade.
    if (pictureAlpha_ < 0) pictureAlpha_ = sprite->color.a;
    const eng::Vec3 a = transform().position(), b = player->transform.position();
    const float d = std::hypot(a.x - b.x, a.y - b.y);
    const float near = fadeDistance > 0 ? std::clamp(d / fadeDistance, 0.0f, 1.0f) : 1.0f;
    // With the defaults, 0.8 units away gives 0.3 + 0.7 * 0.5 = 0.65 of the picture's alpha.
    sprite->color.a = pictureAlpha_ * (nearestAlpha + (1 - nearestAlpha) * near);
}

ENG_REGISTER(GhostBall, t) {
    t.field("settingKey", &GhostBall::settingKey)
        .field("picture", &GhostBall::picture)
        .field("fadeDistance", &GhostBall::fadeDistance)
        .field("nearestAlpha", &GhostBall::nearestAlpha);
}
