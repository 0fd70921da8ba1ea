/*
 * Compares the game manager's current operation type with 1 at each call, keeping no copy.
 */
#include "player/operation_type.h"

#include "core/game_manager.h"

bool IsPullOperation() {
    return GameManager::Instance()->operationType == 1;
}
