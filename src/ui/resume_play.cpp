// Giving the game its input and its time back shortly after a view closes.
#include "ui/resume_play.h"

#include "core/stage_manager.h"
#include "engine/base/log.h"
#include "engine/scene/world.h"

namespace {
constexpr float kResumeDelay = 0.1f;
}  // namespace

void ResumePlayAfterClose(eng::Component& owner) {
    // The world starts again together with the clock and the input: a time scale back at 1
    // any earlier would let the ball fly with the clock stopped.
    eng::world().tweens().delayedCall(owner, kResumeDelay, [] {
        StageManager::Instance()->isPlayable = true;
        eng::time().timeScale = 1;
        eng::log::debug("stage: play resumed");
    });
}
