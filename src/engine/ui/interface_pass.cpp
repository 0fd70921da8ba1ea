/*
 * Turns the canvases of a world into one flat list of items in drawing order, which also answers
 * what lies under a point. run() works from a cached plan, a depth-first array of the objects that
 * matter, and rebuilds it when the world or its interface version changes. The plan holds raw
 * pointers, so that version has to change whenever objects, parents or components do. Switches
 * such as enabled and activeSelf are read afresh in each pass. walk() places the elements and
 * collects items by layer, and the layers are then joined by sorting order.
 */
#include "engine/ui/interface_pass.h"

#include <algorithm>
#include <numeric>

#include "engine/base/log.h"
#include "engine/render/design_frame.h"
#include "engine/scene/object.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/pointer_handler.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_control.h"

namespace eng {

bool InterfaceItem::reacts() const {
    if (!interactable) return false;
    // A control decides alone: when it is not interactable, handlers on the same object do not
    // make the item react.
    return control ? control->interactable : hasHandlers;
}

bool InterfaceItem::catchesPointer() const {
    // A blocking image catches the pointer without reacting, which is how a backdrop shields what
    // is beneath it.
    return hittable && (reacts() || (image && image->blocksPointer));
}

namespace {

// What one object carries that the interface cares about, as found in this pass.
struct Parts {
    RectTransform* rect = nullptr;
    Image* image = nullptr;
    Text* text = nullptr;
    UIControl* control = nullptr;
    CanvasGroup* group = nullptr;
    Canvas* canvas = nullptr;
    bool handlers = false;
};

}  // namespace

size_t InterfacePass::newLayer(int sortingOrder) {
    // Layers are reused from pass to pass to keep their storage. Callers get an index because
    // growing the vector may move the layers.
    if (layerCount_ == layers_.size()) layers_.emplace_back();
    Layer& l = layers_[layerCount_];
    l.sortingOrder = sortingOrder;
    l.found = layerCount_;
    l.items.clear();
    return layerCount_++;
}

void InterfacePass::makePlan(World& world) {
    planRoots_.clear();
    plan_.clear();
    planParts_.clear();
    planHandlers_.clear();
    // Starting from parentless objects alone keeps a subtree from being searched twice.
    for (const auto& obj : world.allObjects())
        if (!obj->parent()) findCanvases(*obj);
    planWorld_ = &world;
    planVersion_ = world.interfaceVersion();
}

void InterfacePass::findCanvases(GameObject& obj) {
    if (obj.destroyRequested()) return;
    for (const auto& c : obj.components()) {
        auto* canvas = dynamic_cast<Canvas*>(c.get());
        if (!canvas || c->destroyRequested()) continue;
        // addNode() appends the object before its descendants, so the present size becomes the
        // root's index.
        auto node = static_cast<uint32_t>(plan_.size());
        addNode(obj);  // holds a canvas, so it stays
        planRoots_.push_back({canvas, node});
        // The search ends at the outermost canvas; canvases further down are part of its plan and
        // are handled by walk().
        return;
    }
    for (const auto& child : obj.children()) findCanvases(*child);
}

// Adds `obj` and its subtree depth first; an object without interface parts and with none
// below it is left out, as a pass would find nothing to do there. False when left out.
bool InterfacePass::addNode(GameObject& obj) {
    if (obj.destroyRequested()) return false;
    const size_t index = plan_.size();
    PlanNode n;
    n.object = &obj;
    n.partsBegin = static_cast<uint32_t>(planParts_.size());
    n.handlersBegin = static_cast<uint32_t>(planHandlers_.size());
    for (const auto& sp : obj.components()) {
        Component* c = sp.get();
        if (c->destroyRequested()) continue;
        // Layout and grouping apply whether or not their components are switched off; what
        // draws or reacts must be switched on, which each pass reads.
        if (auto* r = dynamic_cast<RectTransform*>(c)) {
            if (!n.rect) n.rect = r;
        } else if (dynamic_cast<Image*>(c)) {
            planParts_.push_back({PartKind::Image, c});
        } else if (dynamic_cast<Text*>(c)) {
            planParts_.push_back({PartKind::Text, c});
        } else if (dynamic_cast<UIControl*>(c)) {
            planParts_.push_back({PartKind::Control, c});
        } else if (dynamic_cast<CanvasGroup*>(c)) {
            planParts_.push_back({PartKind::Group, c});
        } else if (auto* k = dynamic_cast<Canvas*>(c)) {
            if (!n.canvas) n.canvas = k;
        }
        // Tested apart from the chain above, since a component of one of those kinds may be a
        // handler too.
        if (dynamic_cast<PointerHandler*>(c)) planHandlers_.push_back(c);
    }
    // The ranges close before the children append theirs, which keeps each node's entries
    // contiguous in the shared arrays.
    n.partsEnd = static_cast<uint32_t>(planParts_.size());
    n.handlersEnd = static_cast<uint32_t>(planHandlers_.size());
    // Handlers alone do not count, because without a RectTransform no item is made for them.
    const bool ownParts = n.rect || n.canvas || n.partsEnd != n.partsBegin;
    plan_.push_back(n);
    bool anyBelow = false;
    // The call stands left of `||` so that every child is added even after one has returned true.
    for (const auto& child : obj.children()) anyBelow = addNode(*child) || anyBelow;
    if (!ownParts && !anyBelow) {
        // Children that were left out have removed themselves, so this node is last again. It
        // added no parts, which leaves just its handlers to take back.
        plan_.pop_back();
        planHandlers_.resize(n.handlersBegin);
        return false;
    }
    // Written through the index because `n` is a copy and the array has grown. A node at 3 with
    // two leaves at 4 and 5 gets end 6.
    plan_[index].end = static_cast<uint32_t>(plan_.size());
    return true;
}

void InterfacePass::run(World& world, int screenW, int screenH) {
    width_ = screenW;
    height_ = screenH;
    if (planWorld_ != &world || planVersion_ != world.interfaceVersion()) makePlan(world);
    layerCount_ = 0;
    items_.clear();
    for (const PlanRoot& root : planRoots_) {
        bool parentShown = true;
        // Objects above the canvas are not in the plan, so their active flags are gathered here.
        for (GameObject* p = plan_[root.node].object->parent(); p && parentShown; p = p->parent())
            parentShown = p->activeSelf();
        // Must precede the walk, which lays the children out against canvasSize().
        root.canvas->fitScreen(width_, height_);
        Inherited in;
        in.shown = parentShown && root.canvas->enabled();  // walk() adds the object's own flag
        walk(root.node, newLayer(root.canvas->sortingOrder), root.canvas->canvasSize(),
             {0.5f, 0.5f}, in, true);
    }

    order_.resize(layerCount_);
    std::iota(order_.begin(), order_.end(), size_t{0});
    // Stable, so canvases of equal order stay as found: orders 0, 5, 0 are drawn as first, third,
    // second.
    std::stable_sort(order_.begin(), order_.end(), [this](size_t a, size_t b) {
        return layers_[a].sortingOrder < layers_[b].sortingOrder;
    });
    for (size_t i : order_)
        items_.insert(items_.end(), layers_[i].items.begin(), layers_[i].items.end());
}

void InterfacePass::walk(uint32_t node, size_t layer, Vec2 parentSize, Vec2 parentPivot,
                         Inherited in, bool rootCanvas) {
    const PlanNode& n = plan_[node];
    GameObject& obj = *n.object;
    // A hidden object is still walked and placed; it just yields no item. `in` is a copy, so
    // siblings are unaffected.
    in.shown = in.shown && obj.activeSelf();
    Parts p;
    p.rect = n.rect;
    p.canvas = n.canvas;
    for (uint32_t i = n.partsBegin; i < n.partsEnd; ++i) {
        Component* c = planParts_[i].component;
        // Skipping disabled parts here lets a later enabled one of the same kind take the place.
        if (!c->enabled()) continue;
        switch (planParts_[i].kind) {
            case PartKind::Image:
                if (!p.image) p.image = static_cast<Image*>(c);
                break;
            case PartKind::Text:
                if (!p.text) p.text = static_cast<Text*>(c);
                break;
            case PartKind::Control:
                if (!p.control) p.control = static_cast<UIControl*>(c);
                break;
            case PartKind::Group:
                if (!p.group) p.group = static_cast<CanvasGroup*>(c);
                break;
        }
    }
    for (uint32_t i = n.handlersBegin; i < n.handlersEnd && !p.handlers; ++i)
        p.handlers = planHandlers_[i]->enabled();

    Vec2 size, pivot{0.5f, 0.5f};
    if (rootCanvas) {
        size = p.canvas->canvasSize();
        if (p.rect) p.rect->takeSize(size);
    } else {
        // `layer` is this call's own copy: the subtree goes to the new layer while siblings stay
        // in the old one.
        if (p.canvas && p.canvas->enabled() && p.canvas->overrideSorting)
            layer = newLayer(p.canvas->sortingOrder);
        if (p.rect) {
            size = p.rect->place(parentSize, parentPivot);
            pivot = p.rect->pivot;
        }
    }
    if (p.group) {
        // Groups combine downwards: 0.5 inside 0.5 gives 0.25, and an inner group cannot switch
        // back on what an outer one switched off.
        in.alpha *= clamp01(p.group->alpha);
        in.hittable = in.hittable && p.group->blocksPointer;
        in.interactable = in.interactable && p.group->interactable;
    }
    // The set of paths limits this to one log line per path, though the pass runs repeatedly.
    if (!p.rect && (p.image || p.text || p.control) && reportedNoRect_.insert(obj.path()).second)
        log::error("interface element '" + obj.path() +
                   "' has no RectTransform: it is neither drawn nor pressed");
    if (in.shown && p.rect && (p.image || p.text || p.control || p.handlers)) {
        InterfaceItem item;
        item.object = &obj;
        item.rect = p.rect;
        item.image = p.image;
        item.text = p.text;
        item.control = p.control;
        item.hasHandlers = p.handlers;
        item.alpha = in.alpha;
        item.hittable = in.hittable;
        item.interactable = in.interactable;
        // Added before the children, so they are drawn over their parent and hit first.
        layers_[layer].items.push_back(item);
    }
    // Jumps from sibling to sibling, as `end` is the index just past a child's whole subtree.
    for (uint32_t k = node + 1; k < n.end; k = plan_[k].end) walk(k, layer, size, pivot, in, false);
}

namespace {

// The least hit side in the element's own units: kMinHitSide design pixels of a screen
// `screenH` pixels tall, through the scale the element is drawn at.
Vec2 leastHitSize(const InterfaceItem& item, int screenH) {
    // Elements that do not react keep their real size, so a backdrop catches nothing outside
    // itself.
    if (!item.reacts()) return {0, 0};
    const float pixels = kMinHitSide * static_cast<float>(screenH) / kDesignHeight;
    const Vec3 scale = item.object->transform.lossyScale();
    // Dividing by the scale turns pixels into local units: 60 pixels at scale 2 are 30 units. A
    // scale near zero gets no minimum, as the quotient would explode.
    auto local = [&](float s) { return std::fabs(s) < 1e-6f ? 0.0f : pixels / std::fabs(s); };
    return {local(scale.x), local(scale.y)};
}

}  // namespace

const InterfaceItem* InterfacePass::hit(Vec2 px) const {
    // Backwards, because the last item drawn is on top. The result stays valid until the next
    // run() refills the list.
    for (auto it = items_.rbegin(); it != items_.rend(); ++it)
        if (it->catchesPointer() &&
            it->rect->containsScreenPoint(px, it->rect->laidOutSize(), leastHitSize(*it, height_)))
            return &*it;
    return nullptr;
}

std::pair<Vec2, Vec2> InterfacePass::hitBox(const InterfaceItem& item) const {
    const Vec2 size = item.rect->laidOutSize();
    const Vec2 least = leastHitSize(item, height_);
    const Vec2 grown{std::max(size.x, least.x), std::max(size.y, least.y)};
    const Vec2 pivot = item.rect->pivot;
    // The growth is split evenly on both sides: 40 wide with a least of 60 and pivot 0 spans -10
    // to 50.
    const Vec2 lo = Vec2{-pivot.x * size.x, -pivot.y * size.y} - (grown - size) * 0.5f;
    const Transform& t = item.object->transform;
    const Vec2 a = t.transformPoint(Vec3{lo.x, lo.y, 0}).xy();
    const Vec2 b = t.transformPoint(Vec3{lo.x + grown.x, lo.y + grown.y, 0}).xy();
    // Reordered as lower and upper corner, since a negative scale would swap them.
    return {{std::min(a.x, b.x), std::min(a.y, b.y)}, {std::max(a.x, b.x), std::max(a.y, b.y)}};
}

}  // namespace eng
