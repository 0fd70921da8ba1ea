/*
 * Converts between Euler angles and quaternions and rotates vectors. The two conversions share one
 * axis order and must change together; the formulas assume unit quaternions.
 */
#include "engine/base/math.h"

namespace eng {

Quat Quat::euler(float xDeg, float yDeg, float zDeg) {
    auto axis = [](float deg, int which) {
        // Quaternions hold half the angle: 90 degrees about z gives z = w = 0.7071.
        float h = deg * kDeg2Rad * 0.5f;
        float s = std::sin(h), c = std::cos(h);
        return which == 0 ? Quat{s, 0, 0, c} : which == 1 ? Quat{0, s, 0, c} : Quat{0, 0, s, c};
    };
    // Applied z first, then x, then y: q = qy * qx * qz.
    return axis(yDeg, 1) * axis(xDeg, 0) * axis(zDeg, 2);
}

Vec3 Quat::rotate(Vec3 v) const {
    // v' = q v q*, expanded.
    float tx = 2 * (y * v.z - z * v.y);
    float ty = 2 * (z * v.x - x * v.z);
    float tz = 2 * (x * v.y - y * v.x);
    return {v.x + w * tx + (y * tz - z * ty), v.y + w * ty + (z * tx - x * tz),
            v.z + w * tz + (x * ty - y * tx)};
}

Vec3 Quat::eulerAngles() const {
    // Inverse of euler() above (y * x * z order).
    float sinX = 2 * (w * x - y * z);
    // Rounding can push this just past 1, where asin would return NaN.
    sinX = sinX > 1 ? 1 : (sinX < -1 ? -1 : sinX);
    float ax, ay, az;
    // Near x = ±90 the y and z turns share an axis, so y takes both: euler(90, 30, 10) comes back
    // as (90, 20, 0).
    if (std::fabs(sinX) > 0.9999f) {
        ax = std::copysign(90.0f, sinX);
        ay = std::atan2(-2 * (x * z - w * y), 1 - 2 * (y * y + z * z)) * kRad2Deg;
        az = 0;
    } else {
        ax = std::asin(sinX) * kRad2Deg;
        ay = std::atan2(2 * (x * z + w * y), 1 - 2 * (x * x + y * y)) * kRad2Deg;
        az = std::atan2(2 * (x * y + w * z), 1 - 2 * (x * x + z * z)) * kRad2Deg;
    }
    auto wrap = [](float a) {
        // fmod keeps the sign, so -90 becomes 270.
        a = std::fmod(a, 360.0f);
        return a < 0 ? a + 360.0f : a;
    };
    return {wrap(ax), wrap(ay), wrap(az)};
}

}  // namespace eng
