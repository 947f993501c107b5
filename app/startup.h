// The life of the main thread: start-up, the message loop, the teardown; and
// the single-frame snapshot that shares the start-up.
#pragma once

#include "app/command_line.h"

namespace app {

// Plays the show. Returns only when the dialog was dismissed (0) or there is no
// display (2); otherwise ends the process with 0 after the loop.
int runShow(const CommandLine& options);

// Renders the frame at options.frameSeconds offscreen and writes it as PNG.
// Returns the exit code.
int runFrameSnapshot(const CommandLine& options);

}  // namespace app
