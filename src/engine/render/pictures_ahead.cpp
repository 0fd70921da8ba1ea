#include "engine/render/pictures_ahead.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>

#include "engine/render/renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/object.h"
#include "engine/scene/world.h"

namespace eng {

namespace {

void collectFrom(const GameObject& obj, std::vector<Ref<SpriteRenderer>>& out) {
    if (obj.destroyRequested()) return;
    for (const auto& c : obj.components())
        if (auto sprite = std::dynamic_pointer_cast<SpriteRenderer>(c);
            sprite && !sprite->sprite.empty() && !sprite->showing())
            out.emplace_back(sprite);
    for (const auto& child : obj.children()) collectFrom(*child, out);
}

}  // namespace

void PicturesAhead::sceneOpened() {
    waiting_.clear();
    next_ = 0;
    collected_ = false;
}

void PicturesAhead::collect(World& world) {
    for (const auto& obj : world.allObjects())
        if (!obj->parent()) collectFrom(*obj, waiting_);
    collected_ = true;
}

void PicturesAhead::run(World& world, render::Renderer& renderer, const CameraView& view,
                        double budgetSeconds, Clock::time_point frameDeadline) {
    if (!collected_) collect(world);
    const Clock::time_point start = Clock::now();
    const auto seconds = [](Clock::duration d) { return std::chrono::duration<double>(d).count(); };
    if (start >= frameDeadline) return;  // a frame that is late already spares nothing
    bool madeOne = false;
    while (next_ < waiting_.size()) {
        const render::TextureStats held = renderer.textureStats();
        if (held.bytes > held.budgetBytes / 2) return;
        SpriteRenderer* sprite = waiting_[next_].get();
        // One shown by now has been drawn as it is; one gone needs nothing.
        std::optional<SpriteRenderer::Picture> picture;
        if (sprite && !sprite->showing()) picture = sprite->pictureToShow(view);
        if (!picture) {
            ++next_;
            continue;
        }
        const double pixels = static_cast<double>(picture->w) * picture->h;
        const Clock::time_point now = Clock::now();
        const double expected = pixels * secondsPerPixel_;
        const bool inBudget = seconds(now - start) + expected <= budgetSeconds;
        const bool inIdleTime = !madeOne && seconds(frameDeadline - now) >= expected;
        ++next_;
        // Too costly for the time there is: made when it first shows, as without this.
        if (!inBudget && !inIdleTime) continue;
        if (!renderer.textureAhead(picture->file, picture->w, picture->h, picture->part)) continue;
        madeOne = true;
        const double took = seconds(Clock::now() - now) / std::max(1.0, pixels);
        secondsPerPixel_ = std::max(took, 0.5 * (secondsPerPixel_ + took));
    }
}

}  // namespace eng
