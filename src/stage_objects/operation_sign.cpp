#include "stage_objects/operation_sign.h"

#include "engine/render/text_mesh.h"
#include "engine/scene/registry.h"
#include "player/operation_type.h"

void OperationSign::start() {
    getComponent<eng::TextMesh>()->text = IsPullOperation() ? pullText : normalText;
}

ENG_REGISTER(OperationSign, t) {
    t.field("normalText", &OperationSign::normalText).field("pullText", &OperationSign::pullText);
}
