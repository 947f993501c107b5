// The mixer's inner loops: a run of frames between two boundaries, with its
// gains fixed or ramping. The caller has computed how far the run may go, so
// these loops test nothing but their frame counter.
#pragma once

#include <cstdint>

namespace music {

// The interpolated frames come as integers scaled by 2^31; the gains carry the
// inverse scale.
constexpr double frameScale = 0x1p-31;

struct Gains {
    double left;
    double right;
};

// Mixes n frames of `data` from the 32.32 `position` on and returns the position
// after them. `step` is already negated (modulo 2^64) for a backward run. The
// gains are scaled by frameScale; with a ramp they grow by `increments` after
// every frame and come back as the factors of the frame after the last one mixed.
template <bool ramped>
uint64_t mixRun(float* out, int32_t n, const int16_t* data, uint64_t position, uint64_t step,
                Gains& gains, const Gains& increments);

}  // namespace music
