#include "ui/key_counter.h"

#include "engine/registry.h"

void KeyCounter::SetKeyIcon() {}

ENG_REGISTER(KeyCounter, t) {
    t.field("keyList", &KeyCounter::keyList);
    t.op("SetKeyIcon", &KeyCounter::SetKeyIcon);
}
