/*
 * Fills its text each time the object is enabled: the translated word and the current speed for an
 * assisted run, empty otherwise.
 */
#include "core/assisted_mark.h"

#include <cmath>
#include <string>

#include "core/stage_manager.h"
#include "engine/content/text_table.h"
#include "engine/scene/registry.h"
#include "engine/scene/world.h"

void AssistedMark::onEnable() {
    if (!text.get()) text = getComponent<eng::Text>();
    eng::Text* shown = text.get();
    auto flow = StageManager::Instance();
    if (!shown || !flow) return;
    // Emptied before the test, so an earlier mark does not stay on an unassisted run.
    shown->key.clear();
    shown->text.clear();
    if (!flow->runAssisted) return;
    // Rounded, so a product just under 80 shows 80, not 79.
    const int percent = static_cast<int>(std::lround(eng::time().gameSpeed * 100));
    shown->text =
        eng::TextTable::instance().text("result.assisted") + " " + std::to_string(percent) + "%";
}

ENG_REGISTER(AssistedMark, t) {
    t.field("text", &AssistedMark::text);
}
