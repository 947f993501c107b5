// The life of the main thread: start-up, the message loop, the teardown; and
// the single-frame snapshot that shares the start-up.
#pragma once

#include <cstdint>
#include <vector>

#include "app/command_line.h"
#include "app/session.h"

namespace app {

// Plays the show. Returns only when the dialog was dismissed (0) or there is no
// display (2); otherwise ends the process with 0 after the loop.
int runShow(Session& session, const CommandLine& options);

// The parts of runShow, for a host that runs the loop itself one pass at a
// time (a browser, which calls back once a frame and must not be blocked).
enum class ShowStart { started, dismissed, noDisplay };
// Display, settings, companion font, window (of options' output size when
// given: the show letterboxed in it), Show, music, clock.
ShowStart startShow(Session& session, const CommandLine& options);
enum class LoopPass { message, frame, quit };
// One pass of the loop: one message handled, or a frame rendered when none
// is queued; `quit` once the quit request came out and the show is over.
LoopPass runLoopPass(Session& session);
// After the loop, for a host that may start the show again: the music stops,
// the Show and its textures go.
void endShow(Session& session);

// Renders the frame at options.frameSeconds offscreen and writes it as PNG.
// Returns the exit code.
int runFrameSnapshot(Session& session, const CommandLine& options);

// Shared by the snapshot and the capture: the offscreen display, the show's
// window, Renderer and GL context in the options' mode, windowed. False (with
// the reason on standard error) when there is no context to draw with.
bool startOffscreenShow(Session& session, const CommandLine& options);
void endOffscreenShow(Session& session);
// The size of the offscreen frames: the mode's, or the one --size asked for.
void offscreenFrameSize(const Session& session, int32_t& width, int32_t& height);
// The frame just drawn, in the back buffer: RGB rows top to bottom.
std::vector<uint8_t> readFrameRgb(const Session& session);

}  // namespace app
