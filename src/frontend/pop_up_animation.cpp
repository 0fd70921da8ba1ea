/*
 * Animates a pop-up's scale when it is enabled and when it is closed, and works the scene's input
 * gate around both. Opening is a chain of tweens and delayed calls, while closing is a sequence
 * that waits for each of its steps.
 */
#include "frontend/pop_up_animation.h"

#include "core/play_sound.h"
#include "core/scene_names.h"
#include "engine/base/log.h"
#include "engine/scene/world.h"
#include "frontend/start_scene_manager.h"

namespace {

// A factor on the resting size: a pop-up resting at 1 swells to 1.2.
constexpr float kOvershoot = 1.2f;
constexpr float kOpenStart = 0.1f;
constexpr float kOpenGrow = 0.2f;
constexpr float kOpenSettle = 0.1f;
constexpr float kCloseSwell = 0.1f;
constexpr float kCloseShrink = 0.2f;

}  // namespace

void PopUpAnimation::onEnable() {
    eng::GameObject& popUp = *gameObject();
    const eng::Vec3 rest(kRestScale, kRestScale, kRestScale);
    popUp.transform.localScale = {kOpenStart, kOpenStart, kOpenStart};
    eng::Tweens& tweens = eng::world().tweens();
    tweens.scaleTo(popUp, rest * kOvershoot, kOpenGrow);
    eng::ObjectRef self = popUp.ref();
    // The pop-up is held by reference and looked up again when the call comes, since it may be
    // gone by then.
    tweens.delayedCall(*this, kOpenGrow, [self, rest] {
        if (eng::GameObject* p = self.get()) eng::world().tweens().scaleTo(*p, rest, kOpenSettle);
    });
    // Runs at 0.2 + 0.1 = 0.3 seconds, when the settling ends.
    tweens.delayedCall(*this, kOpenGrow + kOpenSettle, [name = popUp.name.str()] {
        StartSceneManager::Instance()->buttonPlayable = true;
        eng::log::debug("pop-up: " + name + " open");
    });
}

void PopUpAnimation::ClosePopUp() {
    if (!StartSceneManager::Instance()->buttonPlayable) return;
    PlaySound(names::sound::Cancel, this);
    startSequence(CloseSequence());
}

eng::Sequence PopUpAnimation::CloseSequence() {
    // Shut at once, so a second close in the same frame finds the gate shut.
    StartSceneManager::Instance()->buttonPlayable = false;
    eng::GameObject& popUp = *gameObject();
    // Read before the swell, so the size restored at the end is the one the close began from.
    const eng::Vec3 before = popUp.transform.localScale;
    eng::Tweens& tweens = eng::world().tweens();
    tweens.scaleTo(popUp, before * kOvershoot, kCloseSwell);
    co_await eng::wait(kCloseSwell);
    tweens.scaleTo(popUp, {0, 0, 0}, kCloseShrink);
    co_await eng::wait(kCloseShrink);
    // The shrink may still hold its last step; it must not undo the size kept for next time.
    tweens.kill(popUp);
    popUp.transform.localScale = before;
    // The gate opens before the pop-up is hidden, because hiding an object stops its sequences and
    // this line might otherwise not be reached.
    StartSceneManager::Instance()->buttonPlayable = true;
    popUp.setActive(false);
}
