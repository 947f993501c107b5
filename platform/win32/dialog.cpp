// The settings dialog: dialog resource 102 run by DialogBoxParamA with
// settingsDialogProc, which fills the mode list and reads the three choices.
#include "platform/dialog.h"

#include <windows.h>

namespace platform {

namespace {

// The control ids of dialog 102 (resources/morrowfade.rc).
constexpr int modeList = 1000;
constexpr int fullscreenBox = 1001;
constexpr int boringButton = 1002;
constexpr int actionButton = 1003;
constexpr int soundBox = 1004;
constexpr int settingsDialogResource = 102;

// The dialog procedure has no user pointer of its own (the initialisation
// value is 0), so the running dialog's inputs and outputs sit here.
const char* const* shownModeNames = nullptr;
int32_t shownModeCount = 0;
SettingsChoices* chosen = nullptr;

INT_PTR CALLBACK settingsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        SendDlgItemMessageA(dialog, fullscreenBox, BM_SETCHECK, BST_CHECKED, 1);
        SendDlgItemMessageA(dialog, soundBox, BM_SETCHECK, BST_CHECKED, 1);
        SendDlgItemMessageA(dialog, modeList, CB_RESETCONTENT, 0, 0);
        for (int32_t i = 0; i < shownModeCount; ++i)
            SendDlgItemMessageA(dialog, modeList, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(shownModeNames[i]));
        SendDlgItemMessageA(dialog, modeList, CB_SETCURSEL, 1, 0);
        // No initial keyboard focus from the dialog manager.
        return FALSE;
    case WM_COMMAND:
        // The whole wParam is compared: only a click (notification code 0 in
        // the high word) counts, and Escape's cancel command 2 does nothing.
        if (wParam == boringButton) {
            EndDialog(dialog, 0);
            return FALSE;
        }
        if (wParam == actionButton) {
            chosen->modeIndex = int32_t(SendDlgItemMessageA(dialog, modeList, CB_GETCURSEL, 0, 0));
            // The check state alone: a checked box that is pushed or holds the
            // focus still counts as on.
            chosen->fullscreen = IsDlgButtonChecked(dialog, fullscreenBox) == BST_CHECKED;
            chosen->soundEnabled = IsDlgButtonChecked(dialog, soundBox) == BST_CHECKED;
            EndDialog(dialog, 1);
            return TRUE;
        }
        return FALSE;
    case WM_CLOSE:
        EndDialog(dialog, 0);
        return FALSE;
    default:
        return FALSE;
    }
}

}  // namespace

int runSettingsDialog(const char* const* modeNames, int32_t modeCount, SettingsChoices& choices) {
    // "Action" writes all three fields at once; until then the caller's
    // choices stay untouched.
    SettingsChoices viewerChoices = choices;
    shownModeNames = modeNames;
    shownModeCount = modeCount;
    chosen = &viewerChoices;
    const INT_PTR result = DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(settingsDialogResource),
                                           nullptr, settingsDialogProc, 0);
    chosen = nullptr;
    if (result == -1) return dialogUnavailable;
    if (result == 0) return dialogDismissed;
    choices = viewerChoices;
    return dialogAccepted;
}

}  // namespace platform
