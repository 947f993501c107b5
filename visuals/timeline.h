// The show's timeline: the schedule of what each moment draws, the music stop
// at 84.5 s and the quit request from 94 s on.
#pragma once

#include <cstddef>
#include <cstdint>

#include "visuals/slide.h"

namespace visuals {

enum class Backdrop : uint8_t {
    none,     // the clear colour
    fadeIn,   // the picture at the row's alpha
    opaque,   // the picture at alpha 1
    fadeOut,  // the picture at the row's alpha; the sprites and the slide share it
};

enum class SlideFade : uint8_t {
    in,      // alpha ramps from 0 up towards 1
    full,    // alpha 1
    out,     // alpha falls from 1 towards 0
    shared,  // drawn in the colour the backdrop left current
};

enum class RowAction : uint8_t { none, stopMusic, quit };

// One row of the schedule: from `fromSeconds` (included) to `toSeconds`
// (excluded). Rows with a backdrop also draw the sprites, over it.
struct ScheduleRow {
    float fromSeconds;
    float toSeconds;
    Backdrop backdrop;
    Slide slide;
    SlideFade fade;
    RowAction action;
};

// The show's end: the quit request's row starts here, and nothing is drawn
// from then on.
inline constexpr float showEndSeconds = 94.0f;

extern const ScheduleRow schedule[];
extern const std::size_t scheduleRowCount;

// The one row that applies at show time t (t >= 0).
const ScheduleRow& scheduleRowAt(float t);
// The fading alpha of a row at t: the backdrop's when it fades, else the slide's.
float rowAlpha(const ScheduleRow& row, float t);

// (t - from) / (to - from), unclamped.
float ramp(float t, float from, float to);

// Every frame draws this many streaks, four numbers from the random generator
// each, after the schedule.
inline constexpr int streaksPerFrame = 100;
inline constexpr int randomsPerFrame = 4 * streaksPerFrame;

}  // namespace visuals
