// The settings dialog drawn with GTK 3: the title line, the mode list, the
// "Fullscreen" and "Sound" boxes and the "Action" and "Boring" buttons.
#pragma once

namespace platform {

// What the dialog's controls show: the selected list entry and the two boxes.
struct SettingsDialogControls {
    int modeSelection;
    bool fullscreenChecked;
    bool soundChecked;
};

// Runs the dialog modally with `controls` as its initial state. Returns 1 when
// "Action" was pressed (`controls` then holds what the viewer chose), 0 when
// "Boring" was pressed or the window was closed, and -1 when GTK cannot open
// the display (`controls` unchanged). Must run before SDL opens a window.
int runSettingsDialogGtk(const char* const* modeNames, int modeCount,
                         SettingsDialogControls& controls);

}  // namespace platform
