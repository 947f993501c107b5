// The settings dialog that asks for the display mode, fullscreen and sound
// before the show starts.
#pragma once

#include <cstdint>

namespace platform {

struct SettingsChoices {
    int32_t modeIndex = 0;
    bool fullscreen = false;
    bool soundEnabled = true;
};

// What the dialog shows when it opens, on every system: entry 1 ("800x600")
// selected, "Fullscreen" and "Sound" checked. Not the initial settings, which
// stand when there is no dialog.
inline constexpr SettingsChoices dialogInitialChoices{1, true, true};

inline constexpr int dialogAccepted = 1;
inline constexpr int dialogDismissed = 0;
inline constexpr int dialogUnavailable = -1;  // the dialog could not be created

// Runs the dialog modally. On dialogAccepted `choices` holds what the viewer
// chose; otherwise it is left untouched.
int runSettingsDialog(const char* const* modeNames, int32_t modeCount, SettingsChoices& choices);

}  // namespace platform
