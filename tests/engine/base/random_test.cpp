// The game's random numbers: a seed always gives the same numbers (the values below are checked
// in, so a change of compiler or library that moved them would show), and ranges keep their ends.
#include "engine/base/random.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <map>

namespace {

TEST(RandomSequence, SameSeedGivesTheCheckedInNumbers) {
    eng::Random random;
    random.seed(42);
    for (float expected : {0.755155563f, 0.63903141f, 0.752145231f, 0.136272684f, 0.903268993f})
        EXPECT_EQ(random.range(0.0f, 1.0f), expected);
    random.seed(42);
    for (int expected : {-4, -6, 0, -8, -9}) EXPECT_EQ(random.range(-10, 10), expected);

    eng::Random unseeded;  // the default seed, as the game gets it when nothing seeds it
    for (int expected : {117030, 642908, 897720}) EXPECT_EQ(unseeded.range(0, 1000000), expected);
}

TEST(RandomSequence, GlobalIsOneGenerator) {
    EXPECT_EQ(&eng::Random::global(), &eng::Random::global());
    eng::Random::global().seed(7);
    eng::Random local(7);
    EXPECT_EQ(eng::Random::global().range(0, 1 << 30), local.range(0, 1 << 30));
}

TEST(RandomFloat, ReachesBothEndsAndStaysInside) {
    eng::Random random(1);
    // Only two floats lie in this range, so both ends must turn up within a few draws.
    const float low = 1.0f, high = std::nextafter(1.0f, 2.0f);
    bool sawLow = false, sawHigh = false;
    for (int i = 0; i < 200; ++i) {
        float v = random.range(low, high);
        ASSERT_TRUE(v == low || v == high) << v;
        (v == low ? sawLow : sawHigh) = true;
    }
    EXPECT_TRUE(sawLow && sawHigh);

    double sum = 0;
    for (int i = 0; i < 20000; ++i) {
        float v = random.range(-3.0f, 5.0f);
        ASSERT_GE(v, -3.0f);
        ASSERT_LE(v, 5.0f);
        sum += v;
    }
    EXPECT_NEAR(sum / 20000, 1.0, 0.1);

    for (int i = 0; i < 100; ++i) {  // the widest range must not overflow to infinity
        float v = random.range(-FLT_MAX, FLT_MAX);
        ASSERT_TRUE(std::isfinite(v));
    }
}

TEST(RandomInt, CoversEveryValueAndNeverTheUpperBound) {
    eng::Random random(2);
    std::map<int, int> counts;
    for (int i = 0; i < 3000; ++i) ++counts[random.range(-1, 2)];
    ASSERT_EQ(counts.size(), 3u);
    EXPECT_EQ(counts.begin()->first, -1);
    EXPECT_EQ(counts.rbegin()->first, 1);
    for (const auto& [value, count] : counts) EXPECT_NEAR(count, 1000, 120) << value;

    for (int i = 0; i < 1000; ++i) {
        int v = random.range(INT_MIN, INT_MAX);
        ASSERT_LT(v, INT_MAX);
    }
}

TEST(RandomDegenerate, RangesWithoutRoomGiveTheirBoundWithoutDrawing) {
    eng::Random random(3);
    eng::Random twin(3);
    EXPECT_EQ(random.range(2.5f, 2.5f), 2.5f);
    EXPECT_EQ(random.range(5, 5), 5);
    EXPECT_EQ(random.range(5, 2), 5);
    EXPECT_EQ(random.range(0, 1), 0);  // one value: drawn, but always 0
    twin.range(0, 1);
    EXPECT_EQ(random.range(0, 1 << 30), twin.range(0, 1 << 30));  // still in step

    float swapped = random.range(4.0f, -4.0f);
    EXPECT_GE(swapped, -4.0f);
    EXPECT_LE(swapped, 4.0f);
    EXPECT_EQ(swapped, twin.range(-4.0f, 4.0f));
}

}  // namespace
