/*
 * Builds tweens as TweenState records whose begin closure reads the starting value and whose apply
 * closure writes the value for a progress k. Both look the target up through the state's weak
 * pointer and do nothing once it is destroyed. The finished record goes to the runner's add.
 */
#include "engine/scene/tweens.h"

#include "engine/scene/component.h"
#include "engine/scene/object.h"

namespace eng {

namespace {

// The object's or component's handle is the tween's target; reading it through the weak
// pointer on every frame is what keeps a tween from touching a destroyed one.
std::shared_ptr<TweenState> tweenOn(std::shared_ptr<void> target, float duration) {
    auto s = std::make_shared<TweenState>();
    s->duration = duration;
    s->target = std::move(target);
    return s;
}

// The object must already be held by a shared_ptr, or shared_from_this throws.
std::shared_ptr<TweenState> forObject(GameObject& obj, float duration) {
    return tweenOn(obj.shared_from_this(), duration);
}

// The cast from void holds for states made by forObject; a component's state goes through
// ownerAlive instead.
GameObject* liveObject(const TweenState& s) {
    auto p = s.target.lock();
    auto* obj = static_cast<GameObject*>(p.get());
    return obj && detail::isAlive(obj) ? obj : nullptr;
}

}  // namespace

namespace {
// A tween of one of the transform's local vectors (its scale or its position).
std::shared_ptr<TweenState> transformVectorTween(GameObject& obj, Vec3 Transform::*field,
                                                 Vec3 target, float duration) {
    auto s = forObject(obj, duration);
    // Shared, because begin and apply are separate closures and must see the same starting value.
    auto from = std::make_shared<Vec3>();
    // The closures live inside the state, so capturing its shared_ptr would be a cycle that keeps
    // it from being freed.
    TweenState* raw = s.get();
    s->begin = [raw, from, field] {
        if (auto* o = liveObject(*raw)) *from = o->transform.*field;
    };
    s->apply = [raw, from, field, target](float k) {
        if (auto* o = liveObject(*raw)) o->transform.*field = lerp(*from, target, k);
    };
    return s;
}
}  // namespace

Tween Tweens::scaleTo(GameObject& obj, Vec3 target, float duration) {
    return add(transformVectorTween(obj, &Transform::localScale, target, duration));
}

Tween Tweens::localMoveTo(GameObject& obj, Vec3 target, float duration) {
    return add(transformVectorTween(obj, &Transform::localPosition, target, duration));
}

// x and z are read afresh at every step, so other movement along them is kept. From y 2 to 6, a k
// of 0.25 gives 3.
Tween Tweens::moveY(GameObject& obj, float worldY, float duration) {
    auto s = forObject(obj, duration);
    auto from = std::make_shared<float>();
    TweenState* raw = s.get();
    s->begin = [raw, from] {
        if (auto* o = liveObject(*raw)) *from = o->transform.position().y;
    };
    s->apply = [raw, from, worldY](float k) {
        if (auto* o = liveObject(*raw)) {
            Vec3 p = o->transform.position();
            p.y = lerp(*from, worldY, k);
            o->transform.setPosition(p);
        }
    };
    return add(s);
}

namespace {
std::shared_ptr<TweenState> forComponent(Component& owner, float duration) {
    return tweenOn(owner.shared_from_this(), duration);
}
bool ownerAlive(const TweenState& s) {
    auto p = s.target.lock();
    return p && detail::isAlive(static_cast<Component*>(p.get()));
}
}  // namespace

// The getter and setter run after the owner is found alive, so they may use it.
Tween Tweens::value(Component& owner, std::function<float()> get, std::function<void(float)> set,
                    float target, float duration) {
    auto s = forComponent(owner, duration);
    auto from = std::make_shared<float>();
    TweenState* raw = s.get();
    s->begin = [raw, from, get] {
        if (ownerAlive(*raw)) *from = get();
    };
    s->apply = [raw, from, set, target](float k) {
        if (ownerAlive(*raw)) set(lerp(*from, target, k));
    };
    return add(s);
}

// A tween that moves nothing: its duration is the delay and its completion makes the call.
Tween Tweens::delayedCall(Component& owner, float seconds, std::function<void()> f) {
    auto s = forComponent(owner, seconds);
    s->unscaled = true;
    s->ease = Ease::Linear;
    TweenState* raw = s.get();
    s->apply = [](float) {};
    s->onComplete = [raw, f] {
        if (ownerAlive(*raw)) f();
    };
    return add(s);
}

}  // namespace eng
