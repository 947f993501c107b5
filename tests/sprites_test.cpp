// The sprites' thirty parameters and where each sprite's centre goes.
#include <gtest/gtest.h>

#include <cmath>

#include "visuals/random.h"
#include "visuals/sprites.h"

namespace {

// Each test gets a fresh fixture, so the generator starts from its initial seed and SetUp's draws
// are the first it makes.
class Sprites : public ::testing::Test {
protected:
    void SetUp() override { sprites.setUpSprites(random); }
    visuals::RandomGenerator random;
    visuals::Sprites sprites;
};

TEST_F(Sprites, ParametersFromTheInitialSeed) {
    const float phases[] = {3.2025f, 1.2584f, 5.6656f, 3.0478f, 2.1789f, 3.2681f, 5.0480f, 5.5620f, 2.9518f, 2.5459f};
    const float speeds[] = {3.2122f, 0.6447f, 2.0109f, 1.9288f, 2.0983f, 3.7808f, 0.2781f, 1.5003f, 2.3788f, 3.4229f};
    const float scales[] = {1.0497f, 0.9606f, 0.8874f, 0.7695f, 0.5616f, 0.3600f, 0.5267f, 0.8132f, 0.4849f, 0.4526f};
    for (size_t i = 0; i < visuals::spriteCount; ++i) {
        EXPECT_NEAR(sprites.spritePhase[i], phases[i], 6e-5) << i;
        EXPECT_NEAR(sprites.spriteSpeed[i], speeds[i], 6e-5) << i;
        EXPECT_NEAR(sprites.spriteScale[i], scales[i], 6e-5) << i;
    }
}

TEST_F(Sprites, SetUpDrawsExactlyThirtyTimesAndComputesInSinglePrecision) {
    // A second generator from the same seed draws thirty values; equal seeds afterwards mean
    // setUpSprites made exactly thirty draws.
    visuals::RandomGenerator drawn;
    float r[30];
    for (float& value : r) value = float(drawn.nextRandom());
    EXPECT_EQ(random.randomSeed, drawn.randomSeed);
    // The indices give the order: phases take draws 0 to 9, speeds 10 to 19 and scales 20 to 29,
    // each computed in double from a float draw and rounded back to float.
    EXPECT_EQ(sprites.spritePhase[0], float(double(r[0]) * double(3.14159f) * 2.0));
    EXPECT_EQ(sprites.spriteSpeed[3], float(double(r[13]) * 4.0));
    EXPECT_EQ(sprites.spriteScale[9], float(double(r[29]) + 0.25));
}

TEST_F(Sprites, CentresCircleTheBottomLeftCorner) {
    for (float t : {0.0f, 1.5f, 30.25f, 84.0f}) {
        for (size_t i = 0; i < visuals::spriteCount; ++i) {
            const visuals::SpriteOffset o = sprites.spriteOffset(i, t);
            // The expected offset is (sin θ · scale − 1, cos θ · scale − 1) with θ = t · speed +
            // phase, each step rounded to float so that the comparison can be exact.
            const float theta = float(double(t) * sprites.spriteSpeed[i] + sprites.spritePhase[i]);
            const float s = float(std::sin(double(theta))), c = float(std::cos(double(theta)));
            EXPECT_EQ(o.x, float(double(s) * sprites.spriteScale[i] - 1.0)) << i << " at " << t;
            EXPECT_EQ(o.y, float(double(c) * sprites.spriteScale[i] - 1.0)) << i << " at " << t;
            // So every centre stays at distance scale from (−1, −1).
            EXPECT_NEAR(std::hypot(o.x + 1.0f, o.y + 1.0f), sprites.spriteScale[i], 1e-5);
        }
    }
    // Clockwise from straight above the corner: a quarter turn later the
    // sprite is to the corner's right.
    sprites.spritePhase[0] = 0.0f;
    sprites.spriteSpeed[0] = 1.0f;
    // At t = 0, θ is 0, so sin is 0 and cos is 1: x is −1 and y is scale − 1.
    EXPECT_NEAR(sprites.spriteOffset(0, 0.0f).y, sprites.spriteScale[0] - 1.0f, 1e-6);
    // At t = π/2 the sine is 1, so x reaches scale − 1.
    EXPECT_NEAR(sprites.spriteOffset(0, 1.5707964f).x, sprites.spriteScale[0] - 1.0f, 1e-6);
}

}  // namespace
