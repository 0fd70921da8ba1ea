/*
 * Binds the names of the three group settings to the members the interface pass reads.
 */
#include "engine/ui/canvas_group.h"

#include "engine/scene/registry.h"

namespace eng {

ENG_REGISTER(CanvasGroup, t) {
    t.field("alpha", &CanvasGroup::alpha)
        .field("blocksPointer", &CanvasGroup::blocksPointer)
        .field("interactable", &CanvasGroup::interactable);
}

}  // namespace eng
