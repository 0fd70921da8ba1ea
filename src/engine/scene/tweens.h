// The tweening service: animates an object's scale, local position or world y, or any float of
// a component through a getter and a setter, and calls back after a delay of unscaled time.
// What a tween moves is the scene's business; the easing and the timing are time/tween.h's.
// Everything here holds its target weakly: a tween or delayed call whose object or owner has
// been destroyed is dropped without a word.
#pragma once

#include <functional>

#include "engine/base/math.h"
#include "engine/time/tween.h"

namespace eng {

class GameObject;
class Component;

class Tweens : public TweenRunner {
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
    int kill(const GameObject& obj) { return TweenRunner::kill(&obj); }
};

}  // namespace eng
