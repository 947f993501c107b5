// showSystemMessage.
#include "app/system_message.h"

#include "platform/message_box.h"

namespace app {

// Returns platform::messageBox's result as is; the callers in session.cpp ignore it.
int showSystemMessage(const char* text) { return platform::messageBox(text, "Zarvo system message"); }

}  // namespace app
