#include "engine/render/pictures_ahead.h"

#include <chrono>
#include <memory>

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
                        double budgetSeconds) {
    if (!collected_) collect(world);
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    while (next_ < waiting_.size()) {
        const render::TextureStats held = renderer.textureStats();
        if (held.bytes > held.budgetBytes / 2) return;
        SpriteRenderer* sprite = waiting_[next_++].get();
        // One shown by now has been drawn as it is; one gone needs nothing.
        if (!sprite || sprite->showing()) continue;
        if (!sprite->makePictureAhead(renderer, view)) continue;
        if (std::chrono::duration<double>(Clock::now() - start).count() >= budgetSeconds) return;
    }
}

}  // namespace eng
