// SIGINT and SIGTERM on Linux: the session asking the program to end. They are
// turned into the show's own ways out, so that the desktop's display mode is
// put back first, whatever the program was doing (a modal box, the show, a
// capture).
#pragma once

namespace platform::termination {

// Catches SIGINT and SIGTERM from now on (instead of SDL, whose handlers only
// queue a quit event that a modal box never reads).
void install();

// True once either signal has arrived.
bool requested();

// A descriptor that becomes readable when a signal arrives, for event loops that
// wait (GTK's) rather than poll.
int wakeDescriptor();

// Puts the display back and ends the process the way the signal itself would,
// so that a shell or a supervisor sees why it ended.
[[noreturn]] void endNow();

}  // namespace platform::termination
