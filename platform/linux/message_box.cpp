// Message boxes through SDL, which opens its own connection to the display; on
// standard error when no one is there to press OK.
#include "platform/message_box.h"

#include <SDL.h>

#include <cstdio>

namespace platform {
namespace {
bool toStandardError = false;
}

int messageBox(const char* text, const char* caption) {
    if (toStandardError || SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, caption, text, nullptr) != 0) {
        std::fprintf(stderr, "%s: %s\n", caption, text);
        std::fflush(stderr);
    }
    return 1;
}

void sendMessagesToStandardError(bool enabled) { toStandardError = enabled; }

}  // namespace platform
