/*
 * Moves a focus between controls and turns the press action into pointer calls. route() takes the
 * list a finished InterfacePass offers, keeps what a pointer could hit, and then handles a
 * release, a first focus, a press or a move, at most one of them a frame. The focus is remembered
 * as a weak reference to the object, because the items are looked up anew in each pass. draw()
 * repeats that lookup, so the ring disappears when the control is covered or gone.
 */
#include "engine/ui/focus_navigator.h"

#include <cmath>
#include <limits>
#include <vector>

#include "engine/scene/object.h"
#include "engine/ui/interface_pass.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_control.h"

namespace eng {

namespace {

bool within(const GameObject* obj, const GameObject* root) {
    // Starts with `obj` itself, so an object counts as within itself.
    for (; obj; obj = obj->parent())
        if (obj == root) return true;
    return false;
}

// Controls the pointer could press now: they react, and nothing of another control or a
// pop-up's blocker lies over their middle (their own pictures and labels may).
std::vector<const InterfaceItem*> reachable(const InterfacePass& pass) {
    std::vector<const InterfaceItem*> out;
    for (const InterfaceItem& item : pass.items()) {
        if (!item.reacts() || !item.rect) continue;
        const InterfaceItem* top = pass.hit(itemCentre(item));
        // A button's label may be the topmost hit over its middle; being a descendant of the
        // button, it does not hide it.
        if (!top || !within(top->object, item.object)) continue;
        out.push_back(&item);
    }
    return out;
}

// The calls a tap on the item makes: down, or up and a click.
void send(const InterfaceItem& item, bool down) {
    if (item.control) {
        if (down) {
            item.control->sendPointerDown();
            return;
        }
        // The release goes out before the click, so a click handler finds the press already ended.
        item.control->sendPointerUp();
        item.control->sendClick();
        return;
    }
    sendToPointerHandlers(*item.object, down ? PointerCall::Down : PointerCall::Up);
    if (!down) sendToPointerHandlers(*item.object, PointerCall::Click);
}

Vec2 directionOf(const Input& in) {
    // One direction at a time: if several are pressed together, the first in this order wins. Up
    // is positive y, as in screen positions.
    if (in.action(Action::Up).pressed) return {0, 1};
    if (in.action(Action::Down).pressed) return {0, -1};
    if (in.action(Action::Left).pressed) return {-1, 0};
    if (in.action(Action::Right).pressed) return {1, 0};
    return {};
}

// The first control in reading order: the highest, then the leftmost.
const InterfaceItem* first(const std::vector<const InterfaceItem*>& items) {
    const InterfaceItem* best = nullptr;
    for (const InterfaceItem* item : items) {
        if (!best) {
            best = item;
            continue;
        }
        const Vec2 a = itemCentre(*item), b = itemCentre(*best);
        // Heights within one pixel count as the same row. Centres at (300, 500.4) and (100, 500)
        // are level, so the one at x = 100 wins.
        if (a.y > b.y + 1 || (std::abs(a.y - b.y) <= 1 && a.x < b.x)) best = item;
    }
    return best;
}

// The nearest control that way from `from`: ahead of it, with distance across the way weighing
// double.
const InterfaceItem* next(const std::vector<const InterfaceItem*>& items, const InterfaceItem& from,
                          Vec2 way) {
    const Vec2 origin = itemCentre(from);
    const InterfaceItem* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    for (const InterfaceItem* item : items) {
        if (item == &from) continue;
        const Vec2 d = itemCentre(*item) - origin;
        // `way` is a unit step along one axis, so the dot product is the distance ahead and the
        // cross product below the distance to the side.
        const float ahead = d.x * way.x + d.y * way.y;
        // Drops whatever lies behind, level with or practically on top of the current control.
        if (ahead <= 1) continue;
        const float across = std::abs(d.x * way.y - d.y * way.x);
        // Going right, a control 100 ahead and 40 to the side scores 180 and loses to one 150
        // straight ahead.
        const float score = ahead + 2 * across;
        if (score < bestScore) {
            bestScore = score;
            best = item;
        }
    }
    return best;
}

}  // namespace

Vec2 itemCentre(const InterfaceItem& item) {
    // Needs `item.rect` to be set; reachable() skips items without one before calling this.
    return item.rect->pointAt({0.5f, 0.5f});
}

GameObject* FocusNavigator::focused() const {
    // The lock ends on return, so the caller gets a plain pointer that does not keep the object
    // alive.
    auto obj = focus_.lock();
    return obj && detail::isAlive(obj.get()) ? obj.get() : nullptr;
}

const InterfaceItem* FocusNavigator::find(const InterfacePass& pass) const {
    GameObject* obj = focused();
    if (!obj) return nullptr;
    // The result points into the pass's own items and must not be kept beyond its next run.
    for (const InterfaceItem* item : reachable(pass))
        if (item->object == obj) return item;
    return nullptr;
}

void FocusNavigator::route(const Input& in, const InterfacePass& pass) {
    shown_ = !in.actionsClaimed() && in.lastDevice() != Device::Pointer;
    if (in.actionsClaimed()) {
        pressing_ = false;
        return;
    }
    const ActionState& press = in.action(Action::Press);
    // Comes before the arrows are read, so the frame that ends a press moves no focus.
    if (pressing_ && (press.released || press.cancelled)) {
        pressing_ = false;
        // The release clicks the control still focused and reachable; a cancelled press, or
        // one whose control went meanwhile, clicks nothing.
        const InterfaceItem* item = find(pass);
        if (item && press.released)
            send(*item, false);
        else if (auto control = pressedControl_.lock(); control && detail::isAlive(control.get()))
            control->sendPointerUp();
        pressedControl_.reset();
        return;
    }
    const Vec2 way = directionOf(in);
    // Leaves before reachable(), which runs a hit test for every reacting item.
    if (!press.pressed && way.x == 0 && way.y == 0) return;
    const std::vector<const InterfaceItem*> items = reachable(pass);
    if (items.empty()) return;
    const InterfaceItem* current = find(pass);
    if (!current) {
        // Nothing focused yet (or it went): the first arrow or press shows the focus.
        if (const InterfaceItem* f = first(items)) focus_ = f->object->weak_from_this();
        return;
    }
    if (press.pressed && !pressing_) {
        // Remembered apart from the focus, so that the release can still reach the control when
        // find() no longer returns it.
        if (current->control)
            pressedControl_ =
                std::static_pointer_cast<UIControl>(current->control->shared_from_this());
        send(*current, true);
        pressing_ = true;
        return;
    }
    // Without a direction `way` is zero, nothing counts as ahead and the focus stays where it is.
    if (const InterfaceItem* n = next(items, *current, way)) focus_ = n->object->weak_from_this();
}

void FocusNavigator::draw(render::Renderer& r, const InterfacePass& pass) const {
    if (!shown_) return;
    const InterfaceItem* item = find(pass);
    if (!item) return;
    const Vec2 lo = item->rect->pointAt({0, 0}), hi = item->rect->pointAt({1, 1});
    const float pad = 6, line = 5;
    // Sorted because a negative scale swaps the corners.
    const float x0 = std::min(lo.x, hi.x) - pad, x1 = std::max(lo.x, hi.x) + pad;
    const float y0 = std::min(lo.y, hi.y) - pad, y1 = std::max(lo.y, hi.y) + pad;
    const Rgba ring{1.0f, 0.85f, 0.2f, 1};
    auto bar = [&](float cx, float cy, float w, float h) {
        render::DrawQuad q;
        q.cx = cx;
        q.cy = cy;
        q.w = w;
        q.h = h;
        q.tint = ring;
        r.drawRect(q);
    };
    // The extra `line` fills the corners: around a control 100 wide the bar is 100 + 12 + 5 = 117
    // long.
    bar((x0 + x1) / 2, y1, x1 - x0 + line, line);
    bar((x0 + x1) / 2, y0, x1 - x0 + line, line);
    bar(x0, (y0 + y1) / 2, line, y1 - y0 + line);
    bar(x1, (y0 + y1) / 2, line, y1 - y0 + line);
}

}  // namespace eng
