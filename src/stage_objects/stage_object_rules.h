// Small rules the stage objects share: how a fixed step moves an object "in its own axes", how a
// chaser aims at the player, whether the player is in the stage right now, and when a timer that
// counts up in frame or step times has reached its limit.
#pragma once

#include "engine/scene/object.h"
#include "engine/scene/ref.h"

namespace stage_objects {

// Turns the step by the object's own rotation (never by its scale) and adds it to the object's
// world position. Moving scenery and gusts move like this.
inline void moveInOwnAxes(eng::Transform& t, eng::Vec3 step) {
    t.setPosition(t.position() + t.rotation().rotate(step));
}

// Unit vector from the chaser to its target, depth included; zero when they stand on one spot.
inline eng::Vec3 directionTowards(eng::Vec3 from, eng::Vec3 to) {
    return (to - from).normalized();
}

// The player is shown (not hidden by a death, not missing).
inline bool isShown(const eng::ObjectRef& obj) {
    const eng::GameObject* o = obj.get();
    return o && o->activeInHierarchy();
}

// A timer that adds frame or step times reaches `limit` when it gets there up to float
// rounding: sixty frames of 1/60 s make one second, as a level designer expects.
inline bool timeReached(float elapsed, float limit) {
    constexpr float kSlack = 1e-5f;
    return elapsed >= limit - kSlack;
}

}  // namespace stage_objects
