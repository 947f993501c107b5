// Message boxes with MessageBoxA: no owner, an OK button.
#include "platform/message_box.h"

#include <windows.h>

namespace platform {

int showSystemMessageBox(const char* text, const char* caption) {
    return MessageBoxA(nullptr, text, caption, MB_OK);
}

}  // namespace platform
