// Message boxes as the browser's alert, which is modal for the page as a
// message box is for the program.
#include "platform/message_box.h"

#include <emscripten.h>

namespace platform {

int showSystemMessageBox(const char* text, const char* caption) {
    EM_ASM({ alert(UTF8ToString($1) + "\n\n" + UTF8ToString($0)); }, text, caption);
    return 1;
}

}  // namespace platform
