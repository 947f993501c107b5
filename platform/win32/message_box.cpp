// Message boxes with MessageBoxA: no owner, an OK button.
#include "platform/message_box.h"

#include <windows.h>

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
        return IDOK;
    }
    return MessageBoxA(nullptr, text, caption, MB_OK);
}

void sendMessagesToStandardError(bool enabled) { toStandardError = enabled; }

}  // namespace platform
