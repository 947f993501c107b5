// The mixer: resamples the voice pool into the float mix buffer with linear
// interpolation, loops and gain ramps, and turns the mix into 16-bit stereo.
#pragma once

#include <cstdint>
#include <span>

#include "music/output_sizes.h"
#include "music/voice.h"

namespace music {

// Adds `frames` stereo frames of every sounding voice into out (interleaved
// left, right, in 16-bit sample units), with gain ramps of sizes.rampFrames.
// The caller clears the buffer first.
void mixVoices(std::span<Voice> voices, const OutputSizes& sizes, float* out, int32_t frames);

// Rounds (ties to even) and clips 2 x frames mix values into 16-bit samples.
void convertToPcm16(int16_t* dst, const float* src, int32_t frames);

}  // namespace music
