// Two rules the player applies in many places: channel volumes stay within
// 0..64, and some values are rounded to single precision on purpose.
#pragma once

#include <algorithm>
#include <cstdint>

namespace music {

inline constexpr int32_t maxVolume = 64;

// Slides, retriggers and file values all end at the edges instead of wrapping.
inline int32_t clampVolume(int32_t volume) { return std::clamp(volume, 0, maxVolume); }

// The output's exact bits depend on these roundings (the tick rate, the voice
// volume's products, the mixer's gain factors and ramp steps). g++ 12 at -O2
// keeps a (double)(float)x in double precision when the SLP vectoriser pairs
// two such expressions; the volatile store makes the rounding really happen.
inline float forceFloat(double value) {
    volatile float rounded = static_cast<float>(value);
    return rounded;
}

}  // namespace music
