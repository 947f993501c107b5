// Running the show's executable from tests: in its own working directory, with
// extra environment, its standard error captured, ended by a deadline.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace testsupport {

struct ChildOptions {
    std::vector<std::string> args;         // args[0] is the program's path
    std::vector<std::string> environment;  // "NAME=value" added; "NAME=" alone removes NAME
    std::string workingDirectory;          // empty: the test's own
};

class ChildProcess {
public:
    explicit ChildProcess(const ChildOptions& options);
    ~ChildProcess();  // kills it if it still runs
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // The exit code once it ends within the time; -1 when it was killed at the
    // deadline, -2 when it died of a signal.
    int waitForExit(double timeoutSeconds);
    // The signal it died of, once it has; 0 otherwise.
    int endingSignal() const { return signalNumber; }
    void sendSignal(int signal);
    bool running();
    // Everything it wrote to standard error so far (complete after it ended).
    const std::string& standardError();

private:
    void drainError(bool untilEnd);
    pid_t pid = -1;
    int errorPipe = -1;
    int exitCode = -3;
    int signalNumber = 0;
    std::string errorText;
};

// A fresh directory under the system's temporary one, removed with the object.
class TemporaryDirectory {
public:
    TemporaryDirectory();
    ~TemporaryDirectory();
    const std::string& path() const { return dir; }

private:
    std::string dir;
};

// A working directory where the show starts without complaint: the companion
// files in place (the build's font beside the executable, or else a stock bold
// face standing in for it).
void prepareShowDirectory(const std::string& directory, const std::string& executable);

// A copy of the program in `directory`, without companion files beside it
// (the program looks for them beside itself too); returns the copy's path.
std::string copyProgram(const std::string& directory, const std::string& executable);

}  // namespace testsupport
