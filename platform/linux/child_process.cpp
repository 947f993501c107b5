// Child processes with posix_spawn: pipes for the inputs, no shell, and a
// broken pipe reported as a failed write rather than a signal. The pipes are
// written without blocking and waited on with poll, beside the child's
// standard error and the termination signals' wake-up, so that neither a
// child that stopped reading nor an end request leaves the program waiting.
#include "platform/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "platform/linux/termination.h"

extern char** environ;

namespace platform {

struct ChildProcess {
    pid_t pid = -1;
    std::vector<int> inputs;  // our write ends
    int messages = -1;        // the read end of the child's standard error
    std::string said;         // the end of what it wrote there
    bool ended = false;       // waited for already
};

namespace {

using Clock = std::chrono::steady_clock;

constexpr int firstExtraDescriptor = 3;
// A frame of video is megabytes; a larger pipe lets the encoder read a whole
// one while we render the next.
constexpr int pipeBytes = 1 << 20;
// How often a wait looks at the child's state between wake-ups.
constexpr int pollMs = 100;
// ffmpeg that has reported an error may stay alive waiting on another input,
// never to read this one again. A healthy encoder that is only busy takes its
// frames back within a frame's encoding time, well under this.
constexpr auto silenceAfterMessage = std::chrono::milliseconds(500);
// What is kept of the child's standard error: its last lines.
constexpr size_t keptMessageBytes = 4096;

void closeAll(std::vector<int>& descriptors) {
    for (int& d : descriptors) {
        if (d >= 0) close(d);
        d = -1;
    }
}

// Reads what the child has written on its standard error, without waiting.
void readMessages(ChildProcess* child) {
    char buffer[4096];
    while (child->messages >= 0) {
        const ssize_t n = read(child->messages, buffer, sizeof buffer);
        if (n > 0) {
            child->said.append(buffer, size_t(n));
            if (child->said.size() > keptMessageBytes) child->said.erase(0, child->said.size() - keptMessageBytes);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n == 0) {
            close(child->messages);
            child->messages = -1;
        }
        break;
    }
}

bool hasEnded(const ChildProcess* child) {
    siginfo_t info{};
    return waitid(P_PID, id_t(child->pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid != 0;
}

// Waits up to pollMs for `descriptor` to take more (when not -1), for the
// child to say something, or for an end request.
void waitOnChild(ChildProcess* child, int descriptor) {
    pollfd waits[3] = {{descriptor, POLLOUT, 0},
                       {child->messages, POLLIN, 0},
                       {termination::wakeDescriptor(), POLLIN, 0}};
    poll(waits, 3, pollMs);
    readMessages(child);
}

// A write into a pipe whose reader is gone raises SIGPIPE, which the program
// may take as the end request of a reader of its own output going away. While
// this lives the signal is held back for this thread, and one that the
// child's pipe raised is taken out before it can be delivered.
class ChildPipeSignalHeld {
public:
    ChildPipeSignalHeld() {
        sigemptyset(&brokenPipe);
        sigaddset(&brokenPipe, SIGPIPE);
        sigset_t pending;
        sigpending(&pending);
        heldBefore = sigismember(&pending, SIGPIPE) == 1;
        pthread_sigmask(SIG_BLOCK, &brokenPipe, &previousMask);
    }
    ~ChildPipeSignalHeld() {
        sigset_t pending;
        sigpending(&pending);
        if (!heldBefore && sigismember(&pending, SIGPIPE) == 1) {
            const timespec noWait{};
            sigtimedwait(&brokenPipe, nullptr, &noWait);
        }
        pthread_sigmask(SIG_SETMASK, &previousMask, nullptr);
    }
    ChildPipeSignalHeld(const ChildPipeSignalHeld&) = delete;
    ChildPipeSignalHeld& operator=(const ChildPipeSignalHeld&) = delete;

private:
    sigset_t brokenPipe{};
    sigset_t previousMask{};
    bool heldBefore = false;
};

// Ends the child at once, with whatever it started in its process group, and
// waits for it.
void stop(ChildProcess* child) {
    if (child->ended) return;
    if (kill(-child->pid, SIGKILL) != 0) kill(child->pid, SIGKILL);
    while (waitpid(child->pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    child->ended = true;
}

}  // namespace

ChildStart startChildProcess(const std::vector<std::string>& arguments, int extraInputs,
                             ChildProcess*& child, std::string& error) {
    child = nullptr;
    if (arguments.empty()) {
        error = "no program to run";
        return ChildStart::failed;
    }
    const int inputCount = 1 + extraInputs;
    // The child's ends of the input pipes, then of its standard error.
    std::vector<int> childEnds(size_t(inputCount) + 1, -1);
    std::vector<int> ourEnds(size_t(inputCount) + 1, -1);
    for (size_t k = 0; k < childEnds.size(); ++k) {
        int ends[2];
        if (pipe2(ends, O_CLOEXEC) != 0) {
            error = std::string("cannot make a pipe: ") + std::strerror(errno);
            closeAll(childEnds);
            closeAll(ourEnds);
            return ChildStart::failed;
        }
        const bool input = k < size_t(inputCount);
        const int childEnd = input ? ends[0] : ends[1];
        // Above the numbers the child's descriptors take, so that moving one
        // into place never overwrites another (or keeps its close-on-exec flag).
        childEnds[k] = fcntl(childEnd, F_DUPFD_CLOEXEC, firstExtraDescriptor + inputCount);
        close(childEnd);
        ourEnds[k] = input ? ends[1] : ends[0];
        fcntl(ourEnds[k], F_SETFL, O_NONBLOCK);
        if (input) fcntl(ourEnds[k], F_SETPIPE_SZ, pipeBytes);
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    for (int k = 0; k < inputCount; ++k) {
        posix_spawn_file_actions_adddup2(&actions, childEnds[size_t(k)],
                                         k == 0 ? STDIN_FILENO : firstExtraDescriptor + k - 1);
    }
    posix_spawn_file_actions_adddup2(&actions, childEnds.back(), STDERR_FILENO);
    // The child gets the signals as a program started from a shell has them,
    // in a process group of its own: Ctrl-C on the terminal is for us, who
    // take its output away, and not for it to finish the file on its own.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (const int signalNumber : {SIGPIPE, SIGINT, SIGTERM, SIGHUP}) sigaddset(&defaults, signalNumber);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    sigset_t noneBlocked;
    sigemptyset(&noneBlocked);
    posix_spawnattr_setsigmask(&attributes, &noneBlocked);
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETPGROUP);

    std::vector<char*> argv;
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int result = posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    closeAll(childEnds);
    if (result != 0) {
        closeAll(ourEnds);
        error = arguments[0] + ": " + std::strerror(result);
        return result == ENOENT ? ChildStart::notFound : ChildStart::failed;
    }
    child = new ChildProcess;
    child->pid = pid;
    child->messages = ourEnds.back();
    ourEnds.pop_back();
    child->inputs = std::move(ourEnds);
    return ChildStart::started;
}

ChildWrite writeToChild(ChildProcess* child, int input, const void* bytes, std::size_t count) {
    const int descriptor = child->inputs[size_t(input)];
    if (descriptor < 0) return ChildWrite::childStopped;
    const ChildPipeSignalHeld held;
    const auto* next = static_cast<const char*>(bytes);
    Clock::time_point blockedSince{};
    bool blocked = false;
    while (count > 0) {
        if (termination::requested()) return ChildWrite::interrupted;
        const ssize_t written = write(descriptor, next, count);
        if (written > 0) {
            next += written;
            count -= size_t(written);
            blocked = false;
            continue;
        }
        if (written < 0 && errno == EINTR) continue;
        if (written == 0 || errno != EAGAIN) {
            readMessages(child);
            return ChildWrite::childStopped;
        }
        if (!blocked) blockedSince = Clock::now();
        blocked = true;
        waitOnChild(child, descriptor);
        if (hasEnded(child)) return ChildWrite::childStopped;
        if (!child->said.empty() && Clock::now() - blockedSince > silenceAfterMessage) {
            return ChildWrite::childStopped;
        }
    }
    return ChildWrite::written;
}

std::string childMessage(const ChildProcess* child) {
    if (child == nullptr) return {};
    std::string text = child->said;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    const size_t lineStart = text.find_last_of("\r\n");
    return lineStart == std::string::npos ? text : text.substr(lineStart + 1);
}

int finishChildProcess(ChildProcess* child) {
    if (child == nullptr || child->ended) return -1;
    closeAll(child->inputs);
    int status = 0;
    while (!child->ended) {
        if (termination::requested()) {
            stop(child);
            return -1;
        }
        const pid_t ended = waitpid(child->pid, &status, WNOHANG);
        if (ended == child->pid || (ended < 0 && errno != EINTR)) {
            child->ended = true;
            if (ended < 0) return -1;
            break;
        }
        waitOnChild(child, -1);
    }
    readMessages(child);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void releaseChildProcess(ChildProcess* child) {
    if (child == nullptr) return;
    closeAll(child->inputs);
    stop(child);
    if (child->messages >= 0) close(child->messages);
    delete child;
}

}  // namespace platform
