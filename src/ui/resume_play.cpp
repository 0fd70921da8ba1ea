// Giving the game its input back shortly after a view closes.
#include "ui/resume_play.h"

#include "core/stage_manager.h"
#include "engine/scene/world.h"

namespace {
constexpr float kResumeDelay = 0.1f;
}  // namespace

void ResumePlayAfterClose(eng::Component& owner) {
    eng::world().tweens().delayedCall(owner, kResumeDelay,
                                      [] { StageManager::Instance()->isPlayable = true; });
}
