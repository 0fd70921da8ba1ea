#include "player/move_controller.h"

#include "engine/registry.h"

void MoveController::MoveStart() {}
void MoveController::Stop() {}
void MoveController::Dead() {}
void MoveController::GoToCheckPoint() { transform().setPosition(checkPoint); }

ENG_REGISTER(MoveController, t) {
    t.field("checkPoint", &MoveController::checkPoint)
        .field("defaultRespawnPos", &MoveController::defaultRespawnPos);
    t.op("MoveStart", &MoveController::MoveStart)
        .op("Stop", &MoveController::Stop)
        .op("Dead", &MoveController::Dead)
        .op("GoToCheckPoint", &MoveController::GoToCheckPoint);
}
