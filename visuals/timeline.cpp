// The show's timeline: the schedule and its arithmetic.
#include "visuals/timeline.h"

#include <limits>

namespace visuals {

namespace {
// Gives the quit row an end that no show time reaches.
constexpr float forever = std::numeric_limits<float>::infinity();
using B = Backdrop;
using S = Slide;
using F = SlideFade;
using A = RowAction;
}  // namespace

// Every fade lasts 1.5 s except the slow fade-in of "presents" (3.5 s) and the
// closing slide's fade-out (1 s).
const ScheduleRow schedule[] = {
    {0.0f, 2.5f, B::none, S::none, F::full, A::none},
    {2.5f, 4.0f, B::none, S::credits, F::in, A::none},
    {4.0f, 6.0f, B::none, S::credits, F::full, A::none},
    {6.0f, 7.5f, B::none, S::credits, F::out, A::none},
    {7.5f, 11.0f, B::none, S::presents, F::in, A::none},
    {11.0f, 12.0f, B::none, S::presents, F::full, A::none},
    {12.0f, 13.5f, B::none, S::presents, F::out, A::none},
    {13.5f, 15.0f, B::none, S::title, F::in, A::none},
    {15.0f, 17.5f, B::none, S::title, F::full, A::none},
    {17.5f, 19.0f, B::none, S::title, F::out, A::none},
    {19.0f, 20.5f, B::fadeIn, S::none, F::full, A::none},
    {20.5f, 23.0f, B::opaque, S::none, F::full, A::none},
    {23.0f, 24.5f, B::opaque, S::poem1, F::in, A::none},
    {24.5f, 34.5f, B::opaque, S::poem1, F::full, A::none},
    {34.5f, 36.0f, B::opaque, S::poem1, F::out, A::none},
    {36.0f, 37.5f, B::opaque, S::poem2, F::in, A::none},
    {37.5f, 47.5f, B::opaque, S::poem2, F::full, A::none},
    {47.5f, 49.0f, B::opaque, S::poem2, F::out, A::none},
    {49.0f, 50.5f, B::opaque, S::poem3, F::in, A::none},
    {50.5f, 60.5f, B::opaque, S::poem3, F::full, A::none},
    {60.5f, 62.0f, B::opaque, S::poem3, F::out, A::none},
    {62.0f, 63.5f, B::opaque, S::poem4, F::in, A::none},
    {63.5f, 72.0f, B::opaque, S::poem4, F::full, A::none},
    {72.0f, 73.5f, B::opaque, S::poem4, F::out, A::none},
    {73.5f, 75.0f, B::opaque, S::poem5, F::in, A::none},
    {75.0f, 83.0f, B::opaque, S::poem5, F::full, A::none},
    // The picture, the sprites and the last poem slide leave together.
    {83.0f, 84.5f, B::fadeOut, S::poem5, F::shared, A::none},
    {84.5f, 86.0f, B::none, S::closing, F::in, A::stopMusic},
    {86.0f, 91.0f, B::none, S::closing, F::full, A::none},
    {91.0f, 92.0f, B::none, S::closing, F::out, A::none},
    {92.0f, showEndSeconds, B::none, S::none, F::full, A::none},
    {showEndSeconds, forever, B::none, S::none, F::full, A::quit},
};
// Counted from the array itself, so rows can be added or removed without touching the count; it
// must sit beside the array's definition, where its full size is known.
const std::size_t scheduleRowCount = sizeof(schedule) / sizeof(schedule[0]);

// Rows must stay in time order and meet end to end, because the scan returns the first row whose
// end lies after t. For example, at t = 5.0 the ends 2.5 and 4.0 are passed and the credits row
// ending at 6.0 is returned.
const ScheduleRow& scheduleRowAt(float t) {
    for (std::size_t i = 0; i + 1 < scheduleRowCount; ++i) {
        if (t < schedule[i].toSeconds) return schedule[i];
    }
    // The last row's end is never tested, so any t at or past showEndSeconds lands on the quit
    // row.
    return schedule[scheduleRowCount - 1];
}

// Example: t = 3.25 in the 2.5 to 4.0 credits fade-in gives 0.5.
float ramp(float t, float from, float to) { return (t - from) / (to - from); }

// The alpha comes from up, which runs from 0 at the row's start towards 1 at its end.
float rowAlpha(const ScheduleRow& row, float t) {
    const float up = ramp(t, row.fromSeconds, row.toSeconds);
    // A fading backdrop takes precedence. At t = 83.75 the shared row gives 1 - 0.5 = 0.5, which
    // the slide and sprites then use too.
    switch (row.backdrop) {
    case Backdrop::fadeIn: return up;
    case Backdrop::fadeOut: return 1.0f - up;
    default: break;
    }
    // Both full and shared give 1 here, since the only shared row already returned above.
    switch (row.fade) {
    case SlideFade::in: return up;
    case SlideFade::out: return 1.0f - up;
    default: return 1.0f;
    }
}

}  // namespace visuals
