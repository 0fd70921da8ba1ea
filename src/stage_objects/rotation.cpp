#include "stage_objects/rotation.h"

#include "core/stage_manager.h"

void Rotation::start() {
    tr = &transform();
}

void Rotation::update() {
    auto stage = StageManager::Instance();
    if (!stage || !stage->isPlayable) return;
    rotation = {0, 0, moveType == MoveType::left ? speed : -speed};
    // About its own axes: the step comes after the rotation it already has.
    tr->localRotation = tr->localRotation * eng::Quat::euler(rotation);
}

ENG_REGISTER(Rotation, t) {
    t.field("moveType", &Rotation::moveType).field("speed", &Rotation::speed);
}
