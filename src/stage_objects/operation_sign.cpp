/*
 * Chooses pullKey or normalKey once, in start, and shows that text; a later change of operation
 * type does not repeat the choice.
 */
#include "stage_objects/operation_sign.h"

#include "engine/content/text_table.h"
#include "engine/render/text_mesh.h"
#include "engine/scene/registry.h"
#include "player/operation_type.h"

void OperationSign::start() {
    getComponent<eng::TextMesh>()->show(
        eng::LocalText::ofKey(IsPullOperation() ? pullKey : normalKey));
}

ENG_REGISTER(OperationSign, t) {
    t.field("normalKey", &OperationSign::normalKey).field("pullKey", &OperationSign::pullKey);
}
