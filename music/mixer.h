// The mixer: resamples the voice pool into the float mix buffer with linear
// interpolation, loops and gain ramps, and turns the mix into 16-bit stereo.
#pragma once

#include <cstdint>

namespace music {

// Output frames a gain ramp lasts and its reciprocal; the start of playback
// derives both from mixRate (128 frames at 44100 Hz).
extern int32_t rampFrames;
extern float rampFramesInverse;

// Adds `frames` stereo frames of every sounding voice into out (interleaved
// left, right, in 16-bit sample units). The caller clears the buffer first.
void mixVoices(float* out, int32_t frames);

// Rounds (ties to even) and clips 2 x frames mix values into 16-bit samples.
void convertToPcm16(int16_t* dst, const float* src, int32_t frames);

}  // namespace music
