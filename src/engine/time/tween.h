// Tweens: a value eased from where it is when the tween starts to a target over a duration.
// Tweens count scaled time (a paused game pauses them) unless made unscaled. A tween holds its
// target weakly and knows nothing of what the target is: the scene's tweening service
// (scene/tweens.h) says what a tween moves and checks that its object is still there; a tween
// whose target has gone is dropped without a word.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/base/math.h"

namespace eng {

enum class Ease { Linear, InQuad, OutQuad, InOutQuad, OutCubic, OutBack, OutElastic, OutBounce };
float applyEase(Ease ease, float t);

struct TweenState {
    float duration = 0;
    float elapsed = 0;
    Ease ease = Ease::OutQuad;
    bool unscaled = false;
    bool killed = false;
    bool finished = false;
    uint64_t createdFrame = 0;
    std::weak_ptr<void> target;        // what it animates
    std::function<void()> begin;       // captures the start value on the first advance
    std::function<void(float)> apply;  // eased progress 0..1
    std::function<void()> onComplete;
    bool begun = false;
};

// Returned by every tween call, to change its easing, chain a completion or kill it.
class Tween {
  public:
    Tween() = default;
    explicit Tween(std::shared_ptr<TweenState> s) : state_(std::move(s)) {}
    Tween& setEase(Ease e);
    Tween& setUnscaled(bool on = true);
    Tween& onComplete(std::function<void()> f);
    void kill();
    bool active() const;

  private:
    std::shared_ptr<TweenState> state_;
};

// The tweens running, advanced once a frame.
class TweenRunner {
  public:
    // Runs a tween: its start value is read now (`begin`), and it moves from the next frame on.
    Tween add(std::shared_ptr<TweenState> s);
    // Kills every tween on this target.
    int kill(const void* target);

    // The world's frame counter, so that a tween never moves in the frame it was made in.
    void beginFrame(uint64_t frame) { frame_ = frame; }
    // Advances by one frame; called by the world after sequences and delayed calls.
    void advance(float scaledSeconds, float unscaledSeconds, uint64_t frame);
    size_t count() const { return tweens_.size(); }
    void clear() { tweens_.clear(); }

  private:
    std::vector<std::shared_ptr<TweenState>> tweens_;
    uint64_t frame_ = 0;
};

}  // namespace eng
