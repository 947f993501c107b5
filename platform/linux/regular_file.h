// Opening a file that must be a regular one (a module, a companion file)
// without ever waiting: opening a FIFO waits for a writer, and opening a
// device may do anything (a tape rewinds, a terminal becomes ours).
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

struct RegularFileOpen {
    int descriptor = -1;  // open for reading, its reads blocking; -1 when not opened
    int error = 0;        // why the name could not be looked at or opened (errno)
    mode_t mode = 0;      // what the name is when it is no regular file; 0 otherwise
    off_t sizeBytes = 0;
};

// The name is looked at first and only a regular file is opened, without
// waiting; what was opened is looked at again, since another file may have
// taken the name in between.
inline RegularFileOpen openRegularFile(const char* path) {
    RegularFileOpen result;
    struct stat status {};
    if (stat(path, &status) != 0) {
        result.error = errno;
        return result;
    }
    if (!S_ISREG(status.st_mode)) {
        result.mode = status.st_mode;
        return result;
    }
    const int descriptor = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0) {
        result.error = errno;
        return result;
    }
    if (fstat(descriptor, &status) != 0) {
        result.error = errno;
        close(descriptor);
        return result;
    }
    if (!S_ISREG(status.st_mode)) {
        result.mode = status.st_mode;
        close(descriptor);
        return result;
    }
    const int flags = fcntl(descriptor, F_GETFL);
    if (flags != -1) fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK);
    result.descriptor = descriptor;
    result.sizeBytes = status.st_size;
    return result;
}

}  // namespace platform
