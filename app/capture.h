// The capture: the show rendered without a display at fixed steps of show
// time, its music pulled from a Player of the show's module, both written to a file.
#pragma once

#include <cstdint>

#include "app/command_line.h"
#include "visuals/show.h"

namespace app {

// The capture's clock: the Renderer's frame clock reads a counter that moves
// by exactly one frame's time per frame, from frame 0 at show time 0.
void useFrameSteps(visuals::Show& show, int32_t framesPerSecond);
void stepToFrame(int64_t frame);
// The show time and the random generator as they stand when the capture draws
// `frame`, reached without drawing the frames before it.
void skipToFrame(visuals::Show& show, int64_t frame);

// Renders the capture the options ask for. Returns the exit code.
int runCapture(const CommandLine& options);

}  // namespace app
