// Running the show's executable from tests.
#include "tests/support/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

namespace testsupport {

ChildProcess::ChildProcess(const ChildOptions& options) {
    int fds[2];
    // O_CLOEXEC keeps both pipe ends out of the executed program, and only the dup2 copy on
    // descriptor 2 survives exec. If pipe fails, pid stays -1, so running() is false and
    // waitForExit returns -3.
    if (pipe2(fds, O_CLOEXEC) != 0) return;
    pid = fork();
    if (pid == 0) {
        dup2(fds[1], 2);
        // Exit code 126 marks a working directory the child could not enter, kept apart from 127
        // for a failed exec.
        if (!options.workingDirectory.empty() && chdir(options.workingDirectory.c_str()) != 0) _exit(126);
        for (const std::string& entry : options.environment) {
            const auto eq = entry.find('=');
            const std::string name = entry.substr(0, eq);
            const std::string value = entry.substr(eq + 1);
            // An entry "NAME=" has an empty value and removes NAME instead of setting it empty.
            if (value.empty()) {
                unsetenv(name.c_str());
            } else {
                setenv(name.c_str(), value.c_str(), 1);
            }
        }
        std::vector<char*> argv;
        for (const std::string& arg : options.args) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        // execv does no PATH search, so args[0] must name the file itself.
        execv(argv[0], argv.data());
        _exit(127);
    }
    // The parent drops its write end so that reads reach end of file once the child's side is
    // closed.
    close(fds[1]);
    errorPipe = fds[0];
    fcntl(errorPipe, F_SETFL, O_NONBLOCK);
}

ChildProcess::~ChildProcess() {
    if (running()) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    if (errorPipe >= 0) close(errorPipe);
}

void ChildProcess::drainError(bool untilEnd) {
    if (errorPipe < 0) return;
    // Clearing O_NONBLOCK makes read wait until every writer has closed, so everything written is
    // collected.
    if (untilEnd) fcntl(errorPipe, F_SETFL, 0);
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(errorPipe, buffer, sizeof buffer);
        if (n > 0) {
            errorText.append(buffer, size_t(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        // End of file, EAGAIN on the non-blocking pipe or any other error ends the drain.
        break;
    }
}

bool ChildProcess::running() {
    // exitCode -3 means the child is not yet reaped; once it is set, the result is kept and
    // waitpid is not called again.
    if (pid <= 0 || exitCode != -3) return false;
    int status = 0;
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == 0) return true;
    // A death by signal gives -2, and the signal is kept for endingSignal().
    exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -2;
    if (WIFSIGNALED(status)) signalNumber = WTERMSIG(status);
    return false;
}

void ChildProcess::sendSignal(int signal) {
    if (running()) kill(pid, signal);
}

int ChildProcess::waitForExit(double timeoutSeconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    while (running()) {
        // Draining while waiting keeps a child that writes a lot from stalling on a full pipe.
        drainError(false);
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            exitCode = -1;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // After a timeout the last read does not block; otherwise it waits for end of file.
    drainError(exitCode != -1);
    return exitCode;
}

const std::string& ChildProcess::standardError() {
    drainError(!running());
    return errorText;
}

TemporaryDirectory::TemporaryDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "morrowfade-test-XXXXXX").string();
    // mkdtemp rewrites the X's in place; on failure dir stays empty and the destructor removes
    // nothing.
    if (mkdtemp(pattern.data())) dir = pattern;
}

TemporaryDirectory::~TemporaryDirectory() {
    std::error_code ignored;
    if (!dir.empty()) std::filesystem::remove_all(dir, ignored);
}

void prepareShowDirectory(const std::string& directory, const std::string& executable) {
    std::error_code ignored;
    std::filesystem::path font = std::filesystem::path(executable).parent_path() / "CYRN____.TTF";
    if (!std::filesystem::exists(font)) font = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    // Errors are ignored, and without an overwrite option an existing font file is left as it is.
    std::filesystem::copy_file(font, std::filesystem::path(directory) / "CYRN____.TTF", ignored);
    std::FILE* marker = std::fopen((std::filesystem::path(directory) / "donotdelete").c_str(), "wb");
    if (marker) std::fclose(marker);
}

std::string copyProgram(const std::string& directory, const std::string& executable) {
    const std::filesystem::path copy = std::filesystem::path(directory) / std::filesystem::path(executable).filename();
    std::error_code ignored;
    // The copy's path is returned even when copying failed.
    std::filesystem::copy_file(executable, copy, std::filesystem::copy_options::overwrite_existing, ignored);
    return copy.string();
}

}  // namespace testsupport
