// Showing one key icon per key in hand.
#include "ui/key_counter.h"

#include "core/stage_manager.h"
#include "engine/scene/registry.h"

void KeyCounter::SetKeyIcon() {
    const int keys = StageManager::Instance()->keyCount;
    // With keyCount 2 and three icons, indices 0 and 1 are shown and 2 is hidden. The signed cast
    // matters at keyCount 0, where the limit is -1.
    for (size_t i = 0; i < keyList.size(); ++i)
        keyList[i]->setActive(static_cast<int>(i) <= keys - 1);
}

ENG_REGISTER(KeyCounter, t) {
    t.field("keyList", &KeyCounter::keyList);
    t.op("SetKeyIcon", &KeyCounter::SetKeyIcon);
}
