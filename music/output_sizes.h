// The sizes that follow from the output rate: the block the player mixes at a
// time, the gain ramp's length, the length of one frame in seconds.
#pragma once

#include <cstdint>

namespace music {

// Frames per second of the show's output.
inline constexpr int32_t defaultMixRate = 44100;

struct OutputSizes {
    int32_t mixRate = 0;          // output frames per second
    float secondsPerFrame = 0.0f;
    int32_t blockFrames = 0;      // 20 ms rounded up to a multiple of 4: 884 at 44100 Hz
    int32_t rampFrames = 0;       // a gain ramp's length: 128 at 44100 Hz
    float rampFramesInverse = 0.0f;
};

// Everything that turns time into frames (the tick length, the resampling
// step, the ramp length, the block) reads it from here.
OutputSizes outputSizes(int32_t mixRate);

}  // namespace music
