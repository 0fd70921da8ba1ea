/*
 * Computes height and opacity afresh from the elapsed share of lifetime and the values start
 * captured, so no error builds up between frames.
 */
#include "stage_objects/rising_text.h"

#include <algorithm>

#include "engine/scene/registry.h"
#include "engine/scene/world.h"

void RisingText::start() {
    text_ = getComponent<eng::TextMesh>();
    from_ = transform().position();
    fullAlpha_ = text_->color.a;
    outlineAlpha_ = text_->outlineColor.a;
}

void RisingText::update() {
    age_ += eng::time().deltaTime();
    // A lifetime of zero or less gives 1 at once, ending the text on its first update.
    const float t = lifetime > 0 ? std::min(1.f, age_ / lifetime) : 1.f;
    // Eases out: quick at first, settling at the top.
    const float climbed = rise * (1 - (1 - t) * (1 - t));
    transform().setPosition({from_.x, from_.y + climbed, from_.z});
    // With holdShare 0.5, fade is 1 up to t = 0.5, 0.5 at 0.75 and 0 at 1.
    const float fade =
        t <= holdShare ? 1.f : std::max(0.f, 1 - (t - holdShare) / std::max(0.001f, 1 - holdShare));
    text_->color.a = fullAlpha_ * fade;
    text_->outlineColor.a = outlineAlpha_ * fade;
    if (t >= 1) eng::world().destroy(*gameObject());
}

ENG_REGISTER(RisingText, t) {
    t.field("rise", &RisingText::rise)
        .field("lifetime", &RisingText::lifetime)
        .field("holdShare", &RisingText::holdShare);
}
