// The show without a display: the offscreen window and Show that the still
// frame and the capture share, and the still frame itself.
#pragma once

#include <cstdint>
#include <string>

#include "app/command_line.h"
#include "app/session.h"

namespace app {

// The offscreen display, the session's window, Renderer and GL context in the
// options' mode, windowed. False (with the reason on standard error) when
// there is no context to draw with.
bool startOffscreenShow(Session& session, const CommandLine& options);
void endOffscreenShow(Session& session);
// The size of the offscreen frames: the mode's, or the one --size asked for.
void offscreenFrameSize(const Session& session, int32_t& width, int32_t& height);

// Says that the output at `path` was given up at a request from outside (Ctrl-C,
// the terminal gone) and returns the status of an end by that request; the
// process then ends as the request says (platform::exitProcess).
int reportInterrupted(const std::string& path);

// Renders the frame at options.frameSeconds offscreen and writes it as PNG.
// Returns the exit code.
int runFrameSnapshot(Session& session, const CommandLine& options);

}  // namespace app
