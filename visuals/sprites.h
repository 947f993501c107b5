// The ten glowing sprites circling the lower-left corner.
#pragma once

#include <cstddef>

namespace visuals {

struct Renderer;
struct RandomGenerator;

inline constexpr std::size_t spriteCount = 10;

struct SpriteOffset {
    float x;
    float y;
};

struct Sprites {
    // Drawn once at start-up and never changed: the starting angle in radians,
    // the angular speed in radians per second of show time, and the radius of
    // the path in units of the [-1, 1] view.
    float spritePhase[spriteCount] = {};
    float spriteSpeed[spriteCount] = {};
    float spriteScale[spriteCount] = {};

    // Draws the thirty parameters from the random generator, once.
    void setUpSprites(RandomGenerator& random);
    // Where sprite i's centre is at the show time, in the [-1, 1] view: on a
    // circle about the bottom-left corner, straight above it at angle 0.
    SpriteOffset spriteOffset(std::size_t i, float showTime) const;
};

// Draws the ten sprites at the show time, in the current colour.
void drawSprites(Renderer& renderer, const Sprites& sprites, float showTime);

}  // namespace visuals
