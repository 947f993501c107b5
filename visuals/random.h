// The show's random generator: one 15-bit linear congruential sequence shared by
// the sprite set-up and the streaks of every frame.
#pragma once

#include <cstdint>

namespace visuals {

inline constexpr int32_t initialRandomSeed = 31337303;

struct RandomGenerator {
    // The generator's whole state; only its value modulo 32768 matters, and
    // after the first draw it stays in 0..32767. Never reset.
    int32_t randomSeed = initialRandomSeed;

    // Advances the generator and returns state / 32678: from 0 up to
    // 32767/32678, a little above 1.
    double nextRandom();
};

}  // namespace visuals
