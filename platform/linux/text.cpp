// Fonts through fontconfig: a file registered as an application font is found
// by its family name from then on, by this process only.
#include "platform/text.h"

#include <fontconfig/fontconfig.h>

namespace platform {

int addFontResource(const char* fileName) {
    return FcConfigAppFontAddFile(nullptr, reinterpret_cast<const FcChar8*>(fileName)) ? 1 : 0;
}

// Application fonts are private to the process, so there is no one to tell.
void broadcastFontChange() {}

}  // namespace platform
