// Runs the settings dialog alone and prints its result and the settings it
// returned, for the dialog tests that drive it on a virtual display.
#include "platform/linux/settings_dialog_gtk.h"

#include <cstdio>

int main() {
    const char* const modeNames[] = {"640x480", "800x600", "1024x768", "1152x864", "1280x1024"};
    platform::SettingsDialogControls controls{1, true, true};
    const int result = platform::runSettingsDialogGtk(modeNames, 5, controls);
    std::printf("result=%d mode=%d fullscreen=%d sound=%d\n", result, controls.modeSelection,
                int(controls.fullscreenChecked), int(controls.soundChecked));
    return 0;
}
