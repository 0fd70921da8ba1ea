#include "engine/ui/interface_pass.h"

#include <algorithm>
#include <numeric>

#include "engine/base/log.h"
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
    return control ? control->interactable : hasHandlers;
}

bool InterfaceItem::catchesPointer() const {
    return hittable && (reacts() || (image && image->blocksPointer));
}

namespace {

// What one object carries that the interface cares about.
struct Parts {
    RectTransform* rect = nullptr;
    Image* image = nullptr;
    Text* text = nullptr;
    UIControl* control = nullptr;
    CanvasGroup* group = nullptr;
    Canvas* canvas = nullptr;
    bool handlers = false;
};

Parts partsOf(const GameObject& obj) {
    Parts p;
    for (const auto& sp : obj.components()) {
        Component* c = sp.get();
        if (c->destroyRequested()) continue;
        // Layout and grouping apply whether or not their components are switched off; what
        // draws or reacts must be switched on.
        if (auto* r = dynamic_cast<RectTransform*>(c)) {
            if (!p.rect) p.rect = r;
        } else if (auto* i = dynamic_cast<Image*>(c)) {
            if (!p.image && c->enabled()) p.image = i;
        } else if (auto* t = dynamic_cast<Text*>(c)) {
            if (!p.text && c->enabled()) p.text = t;
        } else if (auto* u = dynamic_cast<UIControl*>(c)) {
            if (!p.control && c->enabled()) p.control = u;
        } else if (auto* g = dynamic_cast<CanvasGroup*>(c)) {
            if (!p.group && c->enabled()) p.group = g;
        } else if (auto* k = dynamic_cast<Canvas*>(c)) {
            if (!p.canvas) p.canvas = k;
        }
        if (c->enabled() && dynamic_cast<PointerHandler*>(c)) p.handlers = true;
    }
    return p;
}

}  // namespace

size_t InterfacePass::newLayer(int sortingOrder) {
    if (layerCount_ == layers_.size()) layers_.emplace_back();
    Layer& l = layers_[layerCount_];
    l.sortingOrder = sortingOrder;
    l.found = layerCount_;
    l.items.clear();
    return layerCount_++;
}

void InterfacePass::run(World& world, int screenW, int screenH) {
    width_ = screenW;
    height_ = screenH;
    layerCount_ = 0;
    items_.clear();
    for (const auto& obj : world.allObjects())
        if (!obj->parent()) findCanvases(*obj, true);

    order_.resize(layerCount_);
    std::iota(order_.begin(), order_.end(), size_t{0});
    std::stable_sort(order_.begin(), order_.end(), [this](size_t a, size_t b) {
        return layers_[a].sortingOrder < layers_[b].sortingOrder;
    });
    for (size_t i : order_)
        items_.insert(items_.end(), layers_[i].items.begin(), layers_[i].items.end());
}

void InterfacePass::findCanvases(GameObject& obj, bool parentShown) {
    if (obj.destroyRequested()) return;
    bool shown = parentShown && obj.activeSelf();
    for (const auto& c : obj.components()) {
        auto* canvas = dynamic_cast<Canvas*>(c.get());
        if (!canvas || c->destroyRequested()) continue;
        canvas->fitScreen(width_, height_);
        Inherited in;
        in.shown = parentShown && canvas->enabled();  // walk() adds the object's own flag
        walk(obj, newLayer(canvas->sortingOrder), canvas->canvasSize(), {0.5f, 0.5f}, in, true);
        return;
    }
    for (const auto& child : obj.children()) findCanvases(*child, shown);
}

void InterfacePass::walk(GameObject& obj, size_t layer, Vec2 parentSize, Vec2 parentPivot,
                         Inherited in, bool rootCanvas) {
    if (obj.destroyRequested()) return;
    in.shown = in.shown && obj.activeSelf();
    Parts p = partsOf(obj);

    Vec2 size, pivot{0.5f, 0.5f};
    if (rootCanvas) {
        size = p.canvas->canvasSize();
        if (p.rect) p.rect->takeSize(size);
    } else {
        if (p.canvas && p.canvas->enabled() && p.canvas->overrideSorting)
            layer = newLayer(p.canvas->sortingOrder);
        if (p.rect) {
            size = p.rect->place(parentSize, parentPivot);
            pivot = p.rect->pivot;
        }
    }
    if (p.group) {
        in.alpha *= clamp01(p.group->alpha);
        in.hittable = in.hittable && p.group->blocksPointer;
        in.interactable = in.interactable && p.group->interactable;
    }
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
        layers_[layer].items.push_back(item);
    }
    for (const auto& child : obj.children()) walk(*child, layer, size, pivot, in, false);
}

const InterfaceItem* InterfacePass::hit(Vec2 px) const {
    for (auto it = items_.rbegin(); it != items_.rend(); ++it)
        if (it->catchesPointer() && it->rect->containsScreenPoint(px, it->rect->laidOutSize()))
            return &*it;
    return nullptr;
}

}  // namespace eng
