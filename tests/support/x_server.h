// A private X server (Xvfb) for tests that open windows, so that a viewer's
// desktop is never touched and test programs can run side by side; and the
// window manager's close request, which Xvfb has no manager to send.
#pragma once

#include <sys/types.h>

#include <string>

namespace testsupport {

class XServer {
public:
    XServer() = default;
    ~XServer() { stop(); }
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    // Starts Xvfb on a display number it picks itself; false when it cannot.
    bool start(const std::string& screen = "1280x1024x24");
    void stop();
    // ":N" once started.
    const std::string& name() const { return displayName; }

private:
    pid_t pid = -1;
    std::string displayName;
};

// What the close box sends: WM_DELETE_WINDOW through WM_PROTOCOLS.
void sendCloseRequest(const std::string& displayName, unsigned long window);

}  // namespace testsupport
