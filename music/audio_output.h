// The audio output: output settings, the looping ring fed by the feeder thread,
// start and stop of playback, the heard position and the demo's music start.
#pragma once

#include <cstdint>

namespace music {

// Output frames per second. Everything that turns time into frames (the tick
// length, the resampling step, the ramp length) reads this one setting.
extern int32_t mixRate;
// The ring holds twice this many milliseconds of audio.
extern int32_t bufferMilliseconds;

}  // namespace music
