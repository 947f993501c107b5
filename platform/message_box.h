// The one way a failure reaches the viewer: a modal box with an OK button.
#pragma once

namespace platform {

// Blocks until the viewer presses OK; returns the box's result (1 for OK).
int messageBox(const char* text, const char* caption);

// For unattended runs (frame snapshots): the text goes to standard error and the
// call returns at once, as if OK had been pressed.
void sendMessagesToStandardError(bool enabled);

// For the backends: the system's own box, modal, with its result (1 for OK);
// 0 when the system cannot show one (no display), and the text then goes to
// standard error instead.
int showSystemMessageBox(const char* text, const char* caption);

}  // namespace platform
