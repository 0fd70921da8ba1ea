/*
 * Turns input into aiming directions, one step per call. The kept unit vector is replaced by the
 * stick or rotated by held keys in capped steps, while the sweep moves a separate angle between
 * two limits and converts it to a vector on request. Neither touches the other's state.
 */
#include "player/launch_aim.h"

#include <cmath>

namespace {

constexpr float kDegree = 3.14159265358979f / 180;

float degreesOf(eng::Vec2 v) {
    return std::atan2(v.y, v.x) / kDegree;
}

}  // namespace

eng::Vec2 directionOfDegrees(float degrees) {
    // fmod keeps the sign, so -90 stays -90 here and becomes 270 below, where the exact quarter
    // turns are matched.
    float d = std::fmod(degrees, 360.0f);
    if (d < 0) d += 360;
    if (d == 0) return {1, 0};
    if (d == 90) return {0, 1};
    if (d == 180) return {-1, 0};
    if (d == 270) return {0, -1};
    return {std::cos(d * kDegree), std::sin(d * kDegree)};
}

void LaunchAim::turn(const eng::Input& in) {
    const eng::Vec2 stick = in.stick();
    if (stick.length() >= kStickReach) {
        direction_ = stick / stick.length();
        return;
    }
    auto held = [&](eng::Action a) { return in.action(a).held ? 1.0f : 0.0f; };
    const eng::Vec2 toward{held(eng::Action::Right) - held(eng::Action::Left),
                           held(eng::Action::Up) - held(eng::Action::Down)};
    if (toward.length() == 0) return;
    const eng::Vec2 target = toward / toward.length();
    // Both angles lie within -180 to 180, so the raw gap may go the long way round: from 170 to
    // -170 it is -340, wrapped to 20.
    float gap = degreesOf(target) - degreesOf(direction_);
    while (gap > 180) gap -= 360;
    while (gap < -180) gap += 360;
    if (std::abs(gap) <= kTurnDegrees) {
        direction_ = target;  // exactly where the keys point, as a drag that way would be
        return;
    }
    direction_ =
        directionOfDegrees(degreesOf(direction_) + (gap > 0 ? kTurnDegrees : -kTurnDegrees));
}

void LaunchAim::sweep() {
    sweepAngle_ += rising_ ? kSweepDegrees : -kSweepDegrees;
    if (sweepAngle_ >= kSweepHigh) {
        sweepAngle_ = kSweepHigh;
        rising_ = false;
    } else if (sweepAngle_ <= kSweepLow) {
        sweepAngle_ = kSweepLow;
        rising_ = true;
    }
}

eng::Vec2 LaunchAim::sweepDirection() const {
    return directionOfDegrees(sweepAngle_);
}
