// The life of the main thread: start-up, the message loop, the teardown; and
// the single-frame snapshot that shares the start-up.
#pragma once

#include <cstdint>
#include <vector>

#include "app/command_line.h"

namespace app {

// Plays the show. Returns only when the dialog was dismissed (0) or there is no
// display (2); otherwise ends the process with 0 after the loop.
int runShow(const CommandLine& options);

// Renders the frame at options.frameSeconds offscreen and writes it as PNG.
// Returns the exit code.
int runFrameSnapshot(const CommandLine& options);

// Shared by the snapshot and the capture: the offscreen display, the show's
// window, Renderer and GL context in the options' mode, windowed. False (with
// the reason on standard error) when there is no context to draw with.
bool startOffscreenShow(const CommandLine& options);
void endOffscreenShow();
// The size of the offscreen frames: the mode's, or the one --size asked for.
void offscreenFrameSize(int32_t& width, int32_t& height);
// The frame just drawn, in the back buffer: RGB rows top to bottom.
std::vector<uint8_t> readFrameRgb();

}  // namespace app
