// Message boxes: the system's own box, or standard error when no one is there
// to press OK. Standard C alone; the backends supply the box.
#include "platform/message_box.h"

#include <cstdio>

namespace platform {
namespace {

// The boxes are the process's way of telling the viewer, and whether anyone is
// there to see them is the process's too: one switch for every box.
bool toStandardError = false;

}  // namespace

int messageBox(const char* text, const char* caption) {
    if (!toStandardError) {
        const int result = showSystemMessageBox(text, caption);
        if (result != 0) return result;
    }
    std::fprintf(stderr, "%s: %s\n", caption, text);
    std::fflush(stderr);
    return 1;
}

void sendMessagesToStandardError(bool enabled) { toStandardError = enabled; }

}  // namespace platform
