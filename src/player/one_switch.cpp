#include "player/one_switch.h"

#include <optional>

#include "engine/base/store.h"
#include "engine/scene/world.h"
#include "frontend/save_keys.h"

namespace {
bool forThisRun = false;
}

void one_switch::setForThisRun(bool on) {
    forThisRun = on;
}

bool OneSwitchOn() {
    // A script or a recorded run says how it was played.
    if (std::optional<bool> played = eng::input().oneSwitchMode()) return *played;
    if (forThisRun) return true;
    return eng::store().getInt(frontend::key::OneSwitch) == 1;
}
