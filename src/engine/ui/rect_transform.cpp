#include "engine/ui/rect_transform.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/object.h"
#include "engine/scene/registry.h"
#include "engine/ui/canvas.h"

namespace eng {

namespace {

Vec2 mul(Vec2 a, Vec2 b) {
    return {a.x * b.x, a.y * b.y};
}

template <class T>
T* componentOn(const GameObject& obj) {
    for (const auto& c : obj.components())
        if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyRequested()) return t;
    return nullptr;
}

}  // namespace

Vec2 RectTransform::anchorReference(Vec2 parentSize, Vec2 parentPivot) const {
    // From the parent's bottom-left corner to the point between the anchors that the pivot
    // picks (the anchor point itself when both anchors are equal).
    Vec2 parentMin = -mul(parentPivot, parentSize);
    Vec2 between{lerp(anchorMin.x, anchorMax.x, pivot.x), lerp(anchorMin.y, anchorMax.y, pivot.y)};
    return parentMin + mul(between, parentSize);
}

void RectTransform::parentFrame(Vec2& size, Vec2& pivotOut) const {
    size = {};
    pivotOut = {0.5f, 0.5f};
    GameObject* parent = gameObject() ? gameObject()->parent() : nullptr;
    if (!parent) return;
    if (auto* canvas = componentOn<Canvas>(*parent); canvas && canvas->isRootCanvas()) {
        size = canvas->canvasSize();
        return;
    }
    if (auto* rect = componentOn<RectTransform>(*parent)) {
        size = rect->rectSize();
        pivotOut = rect->pivot;
    }
    // A parent without a rectangle is a point: its children are placed around its origin.
}

const Canvas* RectTransform::rootCanvasHere() const {
    if (!gameObject()) return nullptr;
    auto* canvas = componentOn<Canvas>(*gameObject());
    return canvas && canvas->isRootCanvas() ? canvas : nullptr;
}

Vec2 RectTransform::rectSize() const {
    if (const Canvas* canvas = rootCanvasHere()) return canvas->canvasSize();
    Vec2 parentSize, parentPivot;
    parentFrame(parentSize, parentPivot);
    return sizeDelta + mul(anchorMax - anchorMin, parentSize);
}

Vec2 RectTransform::anchoredPosition() const {
    if (!gameObject()) return anchored_;
    Vec2 local = gameObject()->transform.localPosition.xy();
    if (placed_ && local != lastLocal_) return local - lastReference_;  // moved directly
    return anchored_;
}

void RectTransform::setAnchoredPosition(Vec2 position) {
    anchored_ = position;
    if (!gameObject() || rootCanvasHere()) return;  // a root canvas is placed by the screen
    Vec2 parentSize, parentPivot;
    parentFrame(parentSize, parentPivot);
    Vec2 reference = anchorReference(parentSize, parentPivot);
    Vec2 local = reference + position;
    Vec3& lp = gameObject()->transform.localPosition;
    lp.x = local.x;
    lp.y = local.y;
    lastLocal_ = local;
    lastReference_ = reference;
    placed_ = true;
}

Vec2 RectTransform::place(Vec2 parentSize, Vec2 parentPivot) {
    laidOutSize_ = sizeDelta + mul(anchorMax - anchorMin, parentSize);
    if (!gameObject()) return laidOutSize_;
    Vec2 reference = anchorReference(parentSize, parentPivot);
    if (!placed_) {
        firstPlacement(reference);
        return laidOutSize_;
    }
    Vec3& lp = gameObject()->transform.localPosition;
    Vec2 local = lp.xy();
    if (local != lastLocal_) {
        // Game code moved the element: that place, read against the anchors it was moved
        // relative to, is its anchored position from now on.
        anchored_ = local - lastReference_;
        if (reference == lastReference_) {
            lastLocal_ = local;  // nothing else changed: keep the moved value bit for bit
            return laidOutSize_;
        }
    }
    Vec2 want = reference + anchored_;
    if (want != local) {
        lp.x = want.x;
        lp.y = want.y;
    }
    lastLocal_ = want;
    lastReference_ = reference;
    return laidOutSize_;
}

std::array<Vec2, 4> RectTransform::worldCorners() const {
    if (!gameObject()) return {};
    Vec2 size = rectSize();
    Vec2 lo = -mul(pivot, size), hi = lo + size;
    const Transform& t = gameObject()->transform;
    return {t.transformPoint(Vec3{lo.x, lo.y}).xy(), t.transformPoint(Vec3{lo.x, hi.y}).xy(),
            t.transformPoint(Vec3{hi.x, hi.y}).xy(), t.transformPoint(Vec3{hi.x, lo.y}).xy()};
}

Vec2 RectTransform::pointAt(Vec2 fraction) const {
    if (!gameObject()) return {};
    Vec2 local = mul(fraction - pivot, laidOutSize_);
    return gameObject()->transform.transformPoint(Vec3{local.x, local.y}).xy();
}

bool RectTransform::containsScreenPoint(Vec2 px) const {
    return containsScreenPoint(px, rectSize());
}

bool RectTransform::containsScreenPoint(Vec2 px, Vec2 size) const {
    return containsScreenPoint(px, size, {0, 0});
}

bool RectTransform::containsScreenPoint(Vec2 px, Vec2 size, Vec2 least) const {
    if (!gameObject()) return false;
    const Transform& t = gameObject()->transform;
    Vec3 scale = t.lossyScale();
    if (std::fabs(scale.x) < 1e-6f || std::fabs(scale.y) < 1e-6f) return false;
    Vec2 local = t.inverseTransformPoint(Vec3{px.x, px.y, t.position().z}).xy();
    Vec2 lo = -mul(pivot, size), hi = lo + size;
    const Vec2 grow{std::max(0.0f, least.x - size.x) / 2, std::max(0.0f, least.y - size.y) / 2};
    lo = lo - grow, hi = hi + grow;
    return local.x >= lo.x && local.x <= hi.x && local.y >= lo.y && local.y <= hi.y;
}

void RectTransform::firstPlacement(Vec2 reference) {
    Vec3& lp = gameObject()->transform.localPosition;
    if (lp.x != 0 || lp.y != 0) {
        // Put somewhere already (spawned at a position, or moved before it was placed): that
        // place is where it stays.
        anchored_ = lp.xy() - reference;
    } else {
        lp.x = reference.x + anchored_.x;
        lp.y = reference.y + anchored_.y;
    }
    lastLocal_ = lp.xy();
    lastReference_ = reference;
    placed_ = true;
}

void RectTransform::onLoad() {
    // Placed as soon as it exists, so code that runs while the scene loads sees it in place.
    if (placed_ || !gameObject() || rootCanvasHere()) return;
    Vec2 parentSize, parentPivot;
    parentFrame(parentSize, parentPivot);
    firstPlacement(anchorReference(parentSize, parentPivot));
}

ENG_REGISTER(RectTransform, t) {
    t.field("anchorMin", &RectTransform::anchorMin)
        .field("anchorMax", &RectTransform::anchorMax)
        .field("pivot", &RectTransform::pivot)
        .field("sizeDelta", &RectTransform::sizeDelta)
        .field("anchoredPosition", RectTransform::anchoredPositionMember());
}

}  // namespace eng
