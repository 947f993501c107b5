// The capture: the show rendered without a display at fixed steps of show
// time, its music pulled from a Player of the show's module, both written to a file.
#pragma once

#include "app/command_line.h"
#include "app/session.h"

namespace app {

// Renders the capture the options ask for. Returns the exit code.
int runCapture(Session& session, const CommandLine& options);

}  // namespace app
