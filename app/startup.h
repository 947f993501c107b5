// The live show on the main thread: start-up, the message loop, the teardown.
#pragma once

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

}  // namespace app
