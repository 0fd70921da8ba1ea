#include "core/fade_panel.h"

#include "engine/scene/world.h"

void FadePanel::FadeOut() {
    eng::GameObject& cover = *fadeImage;
    cover.setActive(true);
    cover.transform.localScale = {0, 0, 0};
    eng::world().tweens().scaleTo(cover, eng::Vec3(maxScale, maxScale, maxScale), fadeTime);
}

void FadePanel::FadeIn() {
    eng::GameObject& cover = *fadeImage;
    cover.setActive(true);
    // Always from full size, whatever the cover's scale was.
    cover.transform.localScale = eng::Vec3::one();
    eng::world().tweens().scaleTo(cover, {0, 0, 0}, fadeTime);
    // The hide counts unscaled time, so it happens even while the game is paused.
    eng::ObjectRef coverRef = fadeImage;
    eng::world().tweens().delayedCall(*this, fadeTime, [coverRef] {
        if (eng::GameObject* c = coverRef.get()) c->setActive(false);
    });
}

ENG_REGISTER(FadePanel, t) {
    t.field("fadeImage", &FadePanel::fadeImage).field("fadeTime", &FadePanel::fadeTime);
    t.op("FadeOut", &FadePanel::FadeOut).op("FadeIn", &FadePanel::FadeIn);
}
