// Fonts on GDI: AddFontResourceA and the WM_FONTCHANGE broadcast.
#include "platform/text.h"

#include <windows.h>

namespace platform {

int addFontResource(const char* fileName) { return AddFontResourceA(fileName); }

void broadcastFontChange() { SendMessageA(HWND_BROADCAST, WM_FONTCHANGE, 0, 0); }

}  // namespace platform
