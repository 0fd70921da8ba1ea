/*
 * Carries a button's press and release through two phase flags that the button owns. A press
 * during play opens the overlay and stops the game; a press while play is stopped only marks the
 * coming release as the closing one. The release then reads and clears the flag, so each press is
 * acted on once.
 */
#include "ui/overlay_toggle.h"

#include "core/play_sound.h"
#include "core/scene_names.h"
#include "core/stage_manager.h"
#include "engine/scene/world.h"
#include "ui/button_bounce.h"
#include "ui/resume_play.h"

namespace {
constexpr float kPressedScale = 0.8f;
constexpr float kPressSeconds = 0.1f;
}  // namespace

void OverlayToggle::press(eng::Component& owner, bool canOpen, const std::function<void()>& open) {
    StageManager& flow = *StageManager::Instance();
    if (flow.isPlayable && flow.buttonPlayable && canOpen) {
        openPhase = true;
        flow.isPlayable = false;
        open();
        PlaySound(names::sound::Decide, &owner);
        eng::time().timeScale = 0;
    } else if (!flow.isPlayable && flow.buttonPlayable) {
        closePhase = true;
    }
    // Runs for every press, even one that sets no phase because buttonPlayable is false.
    ButtonBounce::Bounce(*owner.gameObject(), tween, kPressedScale, kPressSeconds);
}

void OverlayToggle::release(eng::Component& owner, const std::function<void()>& close) {
    ButtonBounce::Bounce(*owner.gameObject(), tween, 1, kPressSeconds);
    if (openPhase) {
        openPhase = false;  // the release of the opening press leaves the overlay open
        return;
    }
    if (!closePhase) return;
    closePhase = false;
    ResumePlayAfterClose(owner);  // the time scale returns with play, not now
    close();
    PlaySound(names::sound::Cancel, &owner);
}
