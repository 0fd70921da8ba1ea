#include "frontend/unlock_pop_up.h"

#include "engine/registry.h"

ENG_REGISTER(UnLockPopUp, t) {
    t.op("ClosePopUp", &UnLockPopUp::ClosePopUp);
}
