/*
 * Adds up scaled time and flips the canvas group's alpha at each interval.
 */
#include "stage_objects/flash_text.h"

#include "engine/scene/registry.h"
#include "engine/scene/world.h"
#include "stage_objects/stage_object_rules.h"

void FlashText::start() {
    cg = getComponent<eng::CanvasGroup>();
}

void FlashText::update() {
    time += eng::time().deltaTime();
    if (!stage_objects::timeReached(time, flashInterval)) return;
    // Time beyond the interval is dropped, so long frames stretch the blink.
    time = 0;
    alpha = alpha > 0.5f ? 0.0f : 1.0f;
    cg->alpha = alpha;
}

ENG_REGISTER(FlashText, t) {
    t.field("flashInterval", &FlashText::flashInterval);
}
