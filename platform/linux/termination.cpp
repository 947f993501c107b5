// The termination signals, caught with a self-pipe: the handler does nothing but
// note the signal and wake whoever waits.
#include "platform/linux/termination.h"

#include <SDL.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>

namespace platform::termination {
namespace {

// A signal handler is handed the signal's number alone: what it records and
// the pipe it wakes the process through wait here.
std::atomic<int> caughtSignal{0};
int wakePipe[2] = {-1, -1};

void onSignal(int signalNumber) {
    const int savedErrno = errno;
    int none = 0;
    caughtSignal.compare_exchange_strong(none, signalNumber);
    const char byte = 1;
    // A full pipe already holds a wake-up; nothing is lost by a failed write.
    [[maybe_unused]] const ssize_t written = write(wakePipe[1], &byte, 1);
    errno = savedErrno;
}

}  // namespace

void install() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    if (pipe2(wakePipe, O_CLOEXEC | O_NONBLOCK) != 0) wakePipe[0] = wakePipe[1] = -1;
    // SDL would install its own handlers when its event system starts.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signalNumber : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) sigaction(signalNumber, &action, nullptr);
}

bool requested() { return caughtSignal.load() != 0; }

int signalNumber() { return caughtSignal.load(); }

int wakeDescriptor() { return wakePipe[0]; }

void endNow() {
    const int signalNumber = caughtSignal.load();
    // An X server keeps a changed display mode after its client is gone.
    SDL_Quit();
    std::fflush(nullptr);
    if (signalNumber != 0) {
        signal(signalNumber, SIG_DFL);
        raise(signalNumber);
    }
    _exit(128 + signalNumber);  // only if the signal was blocked
}

}  // namespace platform::termination
