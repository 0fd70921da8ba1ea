/*
 * Each update logs the pointer's presses, moves and releases, then places the object under it at z
 * = 0. wasHeld_ and last_ carry one frame's state into the next, so they are stored after the
 * comparisons.
 */
#include "app/pointer_probe.h"

#include <cstdio>

#include "engine/base/log.h"
#include "engine/render/draw_system.h"
#include "engine/scene/world.h"
#include "engine/ui/text.h"

namespace {
std::string at(eng::Vec2 p) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.0f %.0f", p.x, p.y);
    return buf;
}
}  // namespace

void PointerProbe::update() {
    const eng::Pointer& p = eng::input().pointer();
    if (p.pressed) eng::log::info("pointer down " + at(p.position));
    // On the release frame wasHeld_ is still true, so a last change of place is logged as a move
    // before the up.
    if (wasHeld_ && !p.pressed && p.position != last_)
        eng::log::info("pointer move " + at(p.position));
    if (p.released) eng::log::info("pointer up " + at(p.position));
    wasHeld_ = p.held;
    last_ = p.position;
    if (auto* draw = eng::world().system<eng::DrawSystem>()) {
        eng::Vec2 w = draw->currentView().screenToWorld(p.position);
        transform().setPosition({w.x, w.y, 0});
    }
}

void PointerProbe::Clicked() {
    ++clicks_;
    eng::log::info("button clicked " + std::to_string(clicks_));
    clickText->getComponent<eng::Text>()->text = "クリック ×" + std::to_string(clicks_);
}

ENG_REGISTER(PointerProbe, t) {
    t.field("clickText", &PointerProbe::clickText);
    t.op("Clicked", &PointerProbe::Clicked);
}
