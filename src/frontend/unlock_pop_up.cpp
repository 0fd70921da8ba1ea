/*
 * Exposes the inherited ClosePopUp as an operation under that name.
 */
#include "frontend/unlock_pop_up.h"

#include "engine/scene/registry.h"

ENG_REGISTER(UnLockPopUp, t) {
    t.op("ClosePopUp", &UnLockPopUp::ClosePopUp);
}
