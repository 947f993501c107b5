// Whether a person watches the program's messages: a progress bar on a
// terminal, a single line in a log.
#pragma once

namespace platform {

bool standardErrorIsTerminal();

}  // namespace platform
