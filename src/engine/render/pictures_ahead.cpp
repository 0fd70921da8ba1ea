#include "engine/render/pictures_ahead.h"

#include <chrono>
#include <deque>
#include <memory>
#include <optional>

#include "engine/render/renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/object.h"
#include "engine/scene/world.h"

namespace eng {

namespace {

// What a pixel of a picture is taken to cost before any has been made: a careful guess.
constexpr double kGuessSecondsPerPixel = 1e-7;

void collectFrom(const GameObject& obj, std::deque<Ref<SpriteRenderer>>& out) {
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
    collected_ = false;
}

void PicturesAhead::collect(World& world) {
    for (const auto& obj : world.allObjects())
        if (!obj->parent()) collectFrom(*obj, waiting_);
    collected_ = true;
}

void PicturesAhead::request(World& world, render::Renderer& renderer, const CameraView& view) {
    if (!collected_) collect(world);
    for (; !waiting_.empty(); waiting_.pop_front()) {
        SpriteRenderer* sprite = waiting_.front().get();
        if (!sprite || sprite->showing()) continue;
        if (auto picture = sprite->pictureToShow(view))
            renderer.requestPicture(picture->file, picture->w, picture->h, picture->part);
    }
}

void PicturesAhead::run(World& world, render::Renderer& renderer, const CameraView& view,
                        double budgetSeconds, Clock::time_point frameDeadline) {
    if (!collected_) collect(world);
    const Clock::time_point start = Clock::now();
    if (start >= frameDeadline) return;  // a frame that is late already spares nothing
    const auto seconds = [](Clock::duration d) { return std::chrono::duration<double>(d).count(); };
    bool madeOne = false;
    // Each waiting sprite is looked at once a call, in scene order.
    for (size_t left = waiting_.size(); left > 0 && !waiting_.empty(); --left) {
        const render::TextureStats held = renderer.textureStats();
        if (held.bytes > held.budgetBytes / 2) return;
        Ref<SpriteRenderer> ref = std::move(waiting_.front());
        waiting_.pop_front();
        // One shown by now has been drawn as it is; one gone needs nothing.
        SpriteRenderer* sprite = ref.get();
        std::optional<SpriteRenderer::Picture> picture;
        if (sprite && !sprite->showing()) picture = sprite->pictureToShow(view);
        if (!picture) continue;
        const double pixels = static_cast<double>(picture->w) * picture->h;
        // Large pictures weigh most in the figure, as they should: they are the ones that may
        // not fit.
        const double secondsPerPixel =
            held.madePixels > 0 ? held.makingSeconds / held.madePixels : kGuessSecondsPerPixel;
        const double expected = pixels * secondsPerPixel;
        const Clock::time_point now = Clock::now();
        const bool inBudget = seconds(now - start) + expected <= budgetSeconds;
        const bool inIdleTime = !madeOne && seconds(frameDeadline - now) >= expected;
        if (!inBudget && !inIdleTime) {
            waiting_.push_back(std::move(ref));  // a later frame may have the time
            continue;
        }
        if (renderer.textureAhead(picture->file, picture->w, picture->h, picture->part))
            madeOne = true;
    }
}

}  // namespace eng
