// The press bounce of interface buttons, on unscaled time.
#include "ui/button_bounce.h"

#include "engine/scene/registry.h"
#include "engine/scene/world.h"

void ButtonBounce::Bounce(eng::GameObject& obj, eng::Tween& tween, float scale, float seconds) {
    // A release during the press animation takes over from where the button is now.
    tween.kill();
    tween = eng::world().tweens().scaleTo(obj, {scale, scale, scale}, seconds);
    tween.setUnscaled();
}

void ButtonBounce::OnPointerDown() {
    Bounce(*gameObject(), tween_, bounceSize, bounceSpeed);
}

void ButtonBounce::OnPointerUp() {
    Bounce(*gameObject(), tween_, 1, bounceSpeed);
}

ENG_REGISTER(ButtonBounce, t) {
    t.field("bounceSize", &ButtonBounce::bounceSize)
        .field("bounceSpeed", &ButtonBounce::bounceSpeed);
    t.op("OnPointerDown", &ButtonBounce::OnPointerDown)
        .op("OnPointerUp", &ButtonBounce::OnPointerUp);
}
