// The tweening service: animates a scale, a local position, a world y, or any float through a
// getter and a setter, from its value when the tween starts to a target over a duration.
// Tweens count scaled time (a paused game pauses them); the service's delayed calls count
// unscaled time. Everything here holds its target weakly: a tween or delayed call whose object
// or owner has been destroyed is dropped without a word.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/base/math.h"

namespace eng {

class GameObject;
class Component;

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
    std::weak_ptr<void> target;        // the object or component it animates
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

class Tweens {
  public:
    Tween scaleTo(GameObject& obj, Vec3 target, float duration);
    Tween localMoveTo(GameObject& obj, Vec3 target, float duration);
    Tween moveY(GameObject& obj, float worldY, float duration);
    // A float of `owner` through its getter and setter.
    Tween value(Component& owner, std::function<float()> get, std::function<void(float)> set,
                float target, float duration);
    // Calls `f` after `seconds` of unscaled time, unless `owner` is destroyed first.
    Tween delayedCall(Component& owner, float seconds, std::function<void()> f);
    // Kills every tween on this object.
    int kill(const GameObject& obj);

    // The world's frame counter, so that a tween never moves in the frame it was made in.
    void beginFrame(uint64_t frame) { frame_ = frame; }
    // Advances by one frame; called by the world after sequences and delayed calls.
    void advance(float scaledSeconds, float unscaledSeconds, uint64_t frame);
    size_t count() const { return tweens_.size(); }
    void clear() { tweens_.clear(); }

  private:
    Tween add(std::shared_ptr<TweenState> s);
    std::vector<std::shared_ptr<TweenState>> tweens_;
    uint64_t frame_ = 0;
};

}  // namespace eng
