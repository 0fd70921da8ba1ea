/*
 * Moves values along easing curves, one step a frame. TweenRunner keeps the list of shared
 * TweenStates, and a Tween is a handle that edits the same state. Killing or finishing sets a
 * flag, and advance() drops flagged tweens from the list at its end.
 */
#include "engine/time/tween.h"

#include <cmath>

namespace eng {

// Progress is clamped on the way in but not on the way out: OutBack and OutElastic pass 1 before
// settling, so `apply` must accept that.
float applyEase(Ease ease, float t) {
    t = clamp01(t);
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return t * (2 - t);
        case Ease::InOutQuad:
            return t < 0.5f ? 2 * t * t : -1 + (4 - 2 * t) * t;
        case Ease::OutCubic: {
            float u = t - 1;
            return u * u * u + 1;
        }
        case Ease::OutBack: {
            const float c1 = 1.70158f, c3 = c1 + 1;
            float u = t - 1;
            return 1 + c3 * u * u * u + c1 * u * u;
        }
        case Ease::OutElastic: {
            // The formula would end near 1.0005 at t = 1, so both ends are returned exactly.
            if (t == 0 || t == 1) return t;
            const float c4 = 2 * 3.14159265f / 3;
            return std::pow(2.0f, -10 * t) * std::sin((t * 10 - 0.75f) * c4) + 1;
        }
        case Ease::OutBounce: {
            const float n1 = 7.5625f, d1 = 2.75f;
            if (t < 1 / d1) return n1 * t * t;
            if (t < 2 / d1) {
                // Centres the next parabola on its low point: it dips to 0.75 there and meets its
                // neighbours at 1.
                t -= 1.5f / d1;
                return n1 * t * t + 0.75f;
            }
            if (t < 2.5f / d1) {
                t -= 2.25f / d1;
                return n1 * t * t + 0.9375f;
            }
            t -= 2.625f / d1;
            return n1 * t * t + 0.984375f;
        }
    }
    return t;
}

Tween& Tween::setEase(Ease e) {
    if (state_) state_->ease = e;
    return *this;
}
Tween& Tween::setUnscaled(bool on) {
    if (state_) state_->unscaled = on;
    return *this;
}
Tween& Tween::onComplete(std::function<void()> f) {
    if (state_) state_->onComplete = std::move(f);
    return *this;
}
void Tween::kill() {
    if (state_) state_->killed = true;
}
bool Tween::active() const {
    return state_ && !state_->killed && !state_->finished;
}

int TweenRunner::kill(const void* target) {
    int n = 0;
    for (auto& t : tweens_) {
        auto p = t->target.lock();
        if (p.get() == target) {
            // Flagging rather than erasing also stops a tween still ahead in the snapshot that
            // advance() walks.
            t->killed = true;
            ++n;
        }
    }
    return n;
}

Tween TweenRunner::add(std::shared_ptr<TweenState> s) {
    s->createdFrame = frame_;
    // The start value is the one at the moment the tween is asked for.
    if (s->begin) s->begin();
    s->begun = true;
    tweens_.push_back(s);
    return Tween(std::move(s));
}

void TweenRunner::advance(float scaledSeconds, float unscaledSeconds, uint64_t frame) {
    frame_ = frame;
    // A snapshot: completions may start new tweens, which wait for the next frame.
    auto current = tweens_;
    for (auto& t : current) {
        if (t->killed || t->finished) continue;
        if (t->target.expired()) {
            t->killed = true;
            continue;
        }
        // A tween made during this frame starts moving next frame.
        if (t->createdFrame >= frame) continue;
        t->elapsed += t->unscaled ? unscaledSeconds : scaledSeconds;
        // The tolerance absorbs rounding in the summed time, and testing the duration first keeps
        // zero out of the division. With duration 0.5 and elapsed 0.25, k is 0.5 and OutQuad
        // applies 0.75.
        bool done = t->duration <= 0 || t->elapsed >= t->duration - 1e-5f;
        float k = done ? 1.0f : t->elapsed / t->duration;
        if (t->apply) t->apply(applyEase(t->ease, k));
        if (done) {
            // Set before the callback, so active() is already false inside it.
            t->finished = true;
            if (t->onComplete) t->onComplete();
        }
    }
    std::erase_if(tweens_, [](const auto& t) { return t->killed || t->finished; });
}

}  // namespace eng
