// Message boxes as the browser's alert, which is modal for the page as a
// message box is for the program.
#include "platform/message_box.h"

#include <emscripten.h>

#include <cstdio>

namespace platform {
namespace {
// The boxes are the process's way of telling the viewer, and whether anyone is
// there to see them is the process's too: one switch for every box.
bool toStandardError = false;
}

int messageBox(const char* text, const char* caption) {
    if (toStandardError) {
        std::fprintf(stderr, "%s: %s\n", caption, text);
        return 1;
    }
    EM_ASM({ alert(UTF8ToString($1) + "\n\n" + UTF8ToString($0)); }, text, caption);
    return 1;
}

void sendMessagesToStandardError(bool enabled) { toStandardError = enabled; }

}  // namespace platform
