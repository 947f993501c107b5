// The capture's clock: the show time moved on by exactly one frame per frame.
#pragma once

#include <cstdint>

#include "visuals/show.h"

namespace app {

// A counter that the Renderer's frame clock reads, moving by exactly one
// frame's time per frame, from frame 0 at show time 0. The clock reads it
// through a pointer: it stays where it is while a show uses it.
struct FrameSteps {
    FrameSteps() = default;
    FrameSteps(const FrameSteps&) = delete;
    FrameSteps& operator=(const FrameSteps&) = delete;

    // The frame whose moment the counter shows.
    int64_t frame = 0;

    // The show's frame clock reads these steps from now on, from frame 0.
    void drive(visuals::Show& show, int32_t framesPerSecond);
    // The show time and the random generator as they stand when the capture
    // draws `target`, reached without drawing the frames before it.
    void skipTo(visuals::Show& show, int64_t target);
};

}  // namespace app
