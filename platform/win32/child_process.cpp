// Child processes fed through pipes serve the video capture, which hands extra
// pipes to ffmpeg as descriptors 3, 4, ...: a Unix convention that Windows
// processes do not share. The Windows build captures sound (.wav) and PNG
// frames, which need no child; video capture is the Linux build's.
#include "platform/child_process.h"

namespace platform {

struct ChildProcess {};

ChildStart startChildProcess(const std::vector<std::string>&, int, ChildProcess*& child, std::string& error) {
    child = nullptr;
    error = "video capture is made by the Linux build";
    return ChildStart::failed;
}

ChildWrite writeToChild(ChildProcess*, int, const void*, std::size_t) { return ChildWrite::childStopped; }

std::string childMessage(const ChildProcess*) { return {}; }

int finishChildProcess(ChildProcess*) { return -1; }

void releaseChildProcess(ChildProcess*) {}

}  // namespace platform
