// Whether standard error is a console, through the C runtime.
#include "platform/terminal.h"

#include <cstdio>
#include <io.h>

namespace platform {

bool standardErrorIsTerminal() { return _isatty(_fileno(stderr)) != 0; }

}  // namespace platform
