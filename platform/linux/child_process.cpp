// Child processes with posix_spawn: pipes for the inputs, no shell, and a
// broken pipe reported as a failed write rather than a signal.
#include "platform/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace platform {

struct ChildProcess {
    pid_t pid = -1;
    std::vector<int> inputs;  // our write ends
};

namespace {

constexpr int firstExtraDescriptor = 3;
// A frame of video is megabytes; a larger pipe lets the encoder read a whole
// one while we render the next.
constexpr int pipeBytes = 1 << 20;

void closeAll(std::vector<int>& descriptors) {
    for (int& d : descriptors) {
        if (d >= 0) close(d);
        d = -1;
    }
}

}  // namespace

ChildStart startChildProcess(const std::vector<std::string>& arguments, int extraInputs,
                             ChildProcess*& child, std::string& error) {
    child = nullptr;
    if (arguments.empty()) {
        error = "no program to run";
        return ChildStart::failed;
    }
    // A child that ends early must not end us with it: its inputs then fail to
    // write, and the caller says what happened.
    signal(SIGPIPE, SIG_IGN);

    const int inputCount = 1 + extraInputs;
    std::vector<int> readEnds(size_t(inputCount), -1);
    std::vector<int> writeEnds(size_t(inputCount), -1);
    for (int k = 0; k < inputCount; ++k) {
        int ends[2];
        if (pipe2(ends, O_CLOEXEC) != 0) {
            error = std::string("cannot make a pipe: ") + std::strerror(errno);
            closeAll(readEnds);
            closeAll(writeEnds);
            return ChildStart::failed;
        }
        // Above the numbers the child's inputs take, so that moving one into
        // place never overwrites another (or keeps its close-on-exec flag).
        readEnds[size_t(k)] = fcntl(ends[0], F_DUPFD_CLOEXEC, firstExtraDescriptor + inputCount);
        writeEnds[size_t(k)] = ends[1];
        close(ends[0]);
        fcntl(ends[1], F_SETPIPE_SZ, pipeBytes);
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    for (int k = 0; k < inputCount; ++k) {
        posix_spawn_file_actions_adddup2(&actions, readEnds[size_t(k)],
                                         k == 0 ? STDIN_FILENO : firstExtraDescriptor + k - 1);
    }
    // The child gets the broken-pipe signal back, as a program started from a shell has it.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);

    std::vector<char*> argv;
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int result = posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    closeAll(readEnds);
    if (result != 0) {
        closeAll(writeEnds);
        error = arguments[0] + ": " + std::strerror(result);
        return result == ENOENT ? ChildStart::notFound : ChildStart::failed;
    }
    child = new ChildProcess{pid, std::move(writeEnds)};
    return ChildStart::started;
}

bool writeToChild(ChildProcess* child, int input, const void* bytes, std::size_t count) {
    const int descriptor = child->inputs[size_t(input)];
    if (descriptor < 0) return false;
    const auto* next = static_cast<const char*>(bytes);
    while (count > 0) {
        const ssize_t written = write(descriptor, next, count);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        next += written;
        count -= size_t(written);
    }
    return true;
}

int finishChildProcess(ChildProcess* child) {
    if (child == nullptr) return -1;
    closeAll(child->inputs);
    int status = 0;
    pid_t ended;
    do {
        ended = waitpid(child->pid, &status, 0);
    } while (ended < 0 && errno == EINTR);
    delete child;
    if (ended < 0 || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

}  // namespace platform
