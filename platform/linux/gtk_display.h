// GTK's own connection to the display, shared by the settings dialog and the
// message boxes, and its modal loop that a termination signal can end.
#pragma once

namespace platform {

// Opens GTK's display connection once, leaving the process's locale alone. False
// when there is no display to open.
bool gtkDisplayReady();

// Runs GTK's main loop until gtk_main_quit. SIGINT or SIGTERM meanwhile ends the
// process at once, the display put back.
void runGtkModalLoop();

// Handles what GTK still has queued, so that a destroyed window is really gone
// before SDL shows its own.
void drainGtkEvents();

}  // namespace platform
