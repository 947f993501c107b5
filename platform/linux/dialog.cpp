// The settings dialog on Linux: not there yet, so the start-up goes on with its
// initial settings, as it does wherever the dialog cannot be created.
#include "platform/dialog.h"

namespace platform {

int runSettingsDialog(const char* const*, int32_t, SettingsChoices&) { return dialogUnavailable; }

}  // namespace platform
