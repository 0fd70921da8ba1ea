#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/render/draw_system.h"
#include "engine/scene/object.h"
#include "engine/scene/registry.h"
#include "engine/scene/world.h"

namespace eng {

float Canvas::scaleFor(Vec2 ref, float match, int w, int h) {
    // A bad reference resolution in content must not give infinities; fall back to 1:1.
    if (!(ref.x > 0) || !(ref.y > 0) || w <= 0 || h <= 0) return 1;
    float logW = std::log(w / ref.x), logH = std::log(h / ref.y);
    return std::exp(lerp(logW, logH, clamp01(match)));
}

bool Canvas::isRootCanvas() const {
    if (!gameObject()) return false;
    for (GameObject* p = gameObject()->parent(); p; p = p->parent())
        for (const auto& c : p->components())
            if (dynamic_cast<Canvas*>(c.get())) return false;
    return true;
}

void Canvas::fitScreen(int w, int h) {
    if (!gameObject() || w <= 0 || h <= 0) return;
    scale_ = scaleFor(referenceResolution, matchWidthOrHeight, w, h);
    size_ = {w / scale_, h / scale_};
    fitted_ = true;
    Transform& t = gameObject()->transform;
    Vec3 centre{w * 0.5f, h * 0.5f, t.position().z};
    if (t.position() != centre) t.setPosition(centre);
    // Uniform in world terms, whatever the parent's scale (normally none).
    Vec3 parentScale =
        gameObject()->parent() ? gameObject()->parent()->transform.lossyScale() : Vec3::one();
    auto div = [](float a, float b) { return std::fabs(b) > 1e-8f ? a / b : a; };
    t.localScale = {div(scale_, parentScale.x), div(scale_, parentScale.y),
                    div(scale_, parentScale.z)};
}

void Canvas::onLoad() {
    // Fitted at once when the screen is known, so elements placed while the scene loads already
    // see the screen's size.
    if (!isRootCanvas()) return;
    if (World* w = world())
        if (auto* draw = w->system<DrawSystem>())
            fitScreen(draw->screenWidth(), draw->screenHeight());
}

ENG_REGISTER(Canvas, t) {
    t.field("referenceResolution", &Canvas::referenceResolution)
        .field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
        .field("sortingOrder", &Canvas::sortingOrder)
        .field("overrideSorting", &Canvas::overrideSorting);
}

}  // namespace eng
