// The game's random numbers (camera shake, the boss's moves, where each wind starts). Built on
// the 64-bit Mersenne Twister with our own mapping to ranges, so one seed gives the same numbers
// with every compiler and standard library, and a replayed input gives the same game.
#pragma once

#include <cstdint>
#include <random>

namespace eng {

class Random {
  public:
    static constexpr uint64_t kDefaultSeed = 5489;  // the generator's customary default

    explicit Random(uint64_t seed = kDefaultSeed) : engine_(seed) {}

    static Random& global();  // the game's generator
    void seed(uint64_t s) { engine_.seed(s); }

    // Uniform in [min, max], both included; min > max are swapped; equal bounds give that value
    // without drawing.
    float range(float min, float max);
    // Uniform in [min, maxExclusive); maxExclusive <= min gives min without drawing.
    int range(int min, int maxExclusive);

  private:
    std::mt19937_64 engine_;
};

}  // namespace eng
