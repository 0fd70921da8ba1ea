#include "engine/ui/interface_system.h"

#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_control.h"

namespace eng {

void InterfaceSystem::layout(World& world) {
    DrawSystem* draw = world.system<DrawSystem>();
    if (!draw) return;
    draw->followRenderer();
    layOut(world, draw->screenWidth(), draw->screenHeight());
}

void InterfaceSystem::layOut(World& world, int screenWidth, int screenHeight) {
    pass_.run(world, screenWidth, screenHeight);
}

void InterfaceSystem::routePointer(World& world) {
    if (!world.system<DrawSystem>()) return;
    routeThePointer(world);
    const Input& in = world.input();
    if (!in.anyActionPressed() && !in.action(Action::Press).released &&
        !in.action(Action::Press).cancelled) {
        focus_.route(in, pass_);  // only keeps whether the ring shows
        return;
    }
    layout(world);
    focus_.route(in, pass_);
}

void InterfaceSystem::routeThePointer(World& world) {
    const Pointer& pointer = world.input().pointer();
    bool ended = pointer.released || pointer.cancelled;
    if (!pointer.pressed && !ended) return;
    // Each step against a fresh pass: the calls of the one before may have changed the
    // interface. A press still held at the end of the frame began after the frame's release.
    auto press = [&] {
        layout(world);
        router_.press(pointer, pass_);
    };
    auto end = [&] {
        if (!ended) return;
        layout(world);
        if (pointer.released)
            router_.release(pointer, pass_);
        else
            router_.cancel();
    };
    if (pointer.pressed && pointer.held) {
        end();
        press();
    } else {
        if (pointer.pressed) press();
        end();
    }
}

void InterfaceSystem::drawScreen(render::Renderer& r) {
    for (const InterfaceItem& item : pass_.items()) {
        if (item.image) {
            Rgba pressTint =
                item.control && item.control->pressed() ? item.control->pressedTint : Rgba::white();
            item.image->drawInterface(r, *item.rect, item.alpha, pressTint);
        }
        if (item.text) item.text->drawInterface(r, *item.rect, item.alpha);
    }
    focus_.draw(r, pass_);
}

}  // namespace eng
