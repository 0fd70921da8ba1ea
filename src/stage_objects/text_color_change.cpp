/*
 * Steps a text through a list of colours by index, wrapping after the last. start shows the first
 * entry and update counts scaled time towards the next, both leaving the text's colour alone when
 * the list is empty.
 */
#include "stage_objects/text_color_change.h"

#include "engine/base/log.h"
#include "engine/scene/registry.h"
#include "engine/scene/world.h"
#include "stage_objects/stage_object_rules.h"

void TextColorChange::start() {
    text = getComponent<eng::Text>();
    colornum = 0;
    if (colors.empty()) {
        // Nothing to show: the text keeps its own colour.
        eng::log::error(describe() +
                        " has no colours to cycle through; give 'colors' at least one");
        return;
    }
    text->color = colors[0];
}

void TextColorChange::update() {
    if (colors.empty()) return;
    time += eng::time().deltaTime();
    if (!stage_objects::timeReached(time, changeSpeed)) return;
    int last = static_cast<int>(colors.size()) - 1;
    // With three colours the index runs 0, 1, 2, 0.
    colornum = colornum < last ? colornum + 1 : 0;
    text->color = colors[colornum];
    // The overshoot is dropped: with changeSpeed 0.1 and frames of 0.04 s, each change takes 0.12
    // s.
    time = 0;
}

ENG_REGISTER(TextColorChange, t) {
    t.field("changeSpeed", &TextColorChange::changeSpeed).field("colors", &TextColorChange::colors);
}
