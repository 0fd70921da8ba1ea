/*
 * Chooses a text key by operation type and last used device, and redoes the choice when the device
 * changes.
 */
#include "stage_objects/operation_sign.h"

#include "engine/content/text_table.h"
#include "engine/render/text_mesh.h"
#include "engine/scene/registry.h"
#include "engine/scene/world.h"
#include "player/operation_type.h"
#include "ui/device_hint.h"

void OperationSign::start() {
    // update compares against this; a changed operation type alone leaves the words as they are.
    shown_ = eng::input().lastDevice();
    getComponent<eng::TextMesh>()->show(
        eng::LocalText::ofKey(DeviceHintKey(IsPullOperation() ? pullKey : normalKey, shown_)));
}

void OperationSign::update() {
    // The sign says how to launch with the hands in use.
    if (eng::input().lastDevice() != shown_) start();
}

ENG_REGISTER(OperationSign, t) {
    t.field("normalKey", &OperationSign::normalKey).field("pullKey", &OperationSign::pullKey);
}
