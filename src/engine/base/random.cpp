// Mapping the generator's 64-bit words to ranges. std::uniform_*_distribution is not used: its
// results differ between standard libraries, and a seed must mean the same game everywhere.
#include "engine/base/random.h"

#include <algorithm>
#include <utility>

namespace eng {

Random& Random::global() {
    static Random random;
    return random;
}

float Random::range(float min, float max) {
    if (min > max) std::swap(min, max);
    if (min == max) return min;
    // 24 bits are all a float's mantissa holds; dividing by 2^24 - 1 makes both ends reachable.
    constexpr uint64_t kSteps = (uint64_t{1} << 24) - 1;
    double t = static_cast<double>(engine_() >> 40) / static_cast<double>(kSteps);
    // In double, so that even the widest float range cannot overflow; clamped against rounding.
    double value = static_cast<double>(min) + (static_cast<double>(max) - min) * t;
    return std::clamp(static_cast<float>(value), min, max);
}

int Random::range(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - min);
    // Words at or above the last whole multiple of span are drawn again, so that every value
    // is equally likely (a plain modulo would favour the low ones).
    const uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    uint64_t word = engine_();
    while (word >= limit) word = engine_();
    return static_cast<int>(static_cast<int64_t>(min) + static_cast<int64_t>(word % span));
}

}  // namespace eng
