// SIGINT, SIGTERM and SIGHUP on Linux: the user, the session or the terminal
// asking the program to end; and SIGPIPE, a reader of ours gone. They are
// turned into the program's own ways out, so that the desktop's display mode
// is put back and an unfinished output taken away first, whatever the program
// was doing (a modal box, the show, a capture, a render).
#pragma once

namespace platform::termination {

// Catches those signals from now on (instead of SDL, whose handlers only queue
// a quit event that a modal box never reads).
void install();

// True once one of them has arrived.
bool requested();

// The first of them that arrived, or 0.
int signalNumber();

// A descriptor that becomes readable when a signal arrives, for event loops that
// wait (GTK's) rather than poll.
int wakeDescriptor();

// Puts the display back and ends the process the way the signal itself would,
// so that a shell or a supervisor sees why it ended.
[[noreturn]] void endNow();

}  // namespace platform::termination
