// The show's random generator: its sequence from the fixed seed, its range and
// its period.
#include "visuals/random.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Exposes the generator's seed by reference, so tests can set its state and read it back between
// draws.
class RandomTest : public ::testing::Test {
protected:
    double nextRandom() { return random.nextRandom(); }
    visuals::RandomGenerator random;
    int32_t& randomSeed = random.randomSeed;
};

TEST_F(RandomTest, FirstDrawsFromTheInitialSeed) {
    randomSeed = visuals::initialRandomSeed;
    const struct { int32_t state; double value; } expected[] = {
        {16656, 0.509701}, {6545, 0.200288}, {29466, 0.901708},
        {15851, 0.485066}, {11332, 0.346778}, {16997, 0.520136},
    };
    // The 5e-7 tolerance covers the six-digit rounding of the listed values; the exact comparison
    // pins the value to the new state divided by 32678.
    for (const auto& draw : expected) {
        const double value = nextRandom();
        EXPECT_EQ(randomSeed, draw.state);
        EXPECT_NEAR(value, draw.value, 5e-7);
        EXPECT_EQ(value, draw.state / 32678.0);
    }
}

TEST_F(RandomTest, ValuesAtTheEndsOfTheRange) {
    // Every state comes once a period, so one walk through it meets both ends.
    randomSeed = 0;
    double lowest = 2.0, highest = -1.0;
    bool sawZero = false, sawOne = false;
    // 32768 draws visit each state once when the period is 32768.
    for (int i = 0; i < 32768; ++i) {
        const double value = nextRandom();
        lowest = std::min(lowest, value);
        highest = std::max(highest, value);
        sawZero |= randomSeed == 0 && value == 0.0;
        // The value is exactly 1.0 when the state equals the divisor 32678.
        sawOne |= randomSeed == 32678 && value == 1.0;
        ASSERT_GE(randomSeed, 0);
        ASSERT_LE(randomSeed, 32767);
    }
    EXPECT_EQ(lowest, 0.0);
    // The top state 32767 gives 32767 / 32678, about 1.0027, so values can exceed 1.
    EXPECT_EQ(highest, 32767 / 32678.0);
    EXPECT_TRUE(sawZero);
    EXPECT_TRUE(sawOne);
}

TEST_F(RandomTest, FullPeriodOf32768) {
    randomSeed = visuals::initialRandomSeed;
    // One draw first, so the period is counted from a state the generator itself produced.
    nextRandom();
    const int32_t first = randomSeed;
    int period = 0;
    do {
        nextRandom();
        ++period;
    } while (randomSeed != first && period <= 40000);
    EXPECT_EQ(period, 32768);
}

TEST_F(RandomTest, OnlyTheSeedModulo32768Matters) {
    randomSeed = visuals::initialRandomSeed;
    const double fromInitial = nextRandom();
    // A seed that is congruent to the initial seed modulo 32768 must give the same first draw.
    randomSeed = 11095;  // 31337303 mod 32768
    EXPECT_EQ(nextRandom(), fromInitial);
}

}  // namespace
