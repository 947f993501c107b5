// The settings dialog in a page is an HTML form that answers before the
// start-up asks: the page's entry point hands the answer over here, and the
// start-up's dialog call takes it.
#pragma once

#include "platform/dialog.h"

namespace platform::web {

// What the viewer pressed on the form ("Action": accepted) and chose on it.
void answerSettingsForm(bool accepted, const SettingsChoices& choices);

}  // namespace platform::web
