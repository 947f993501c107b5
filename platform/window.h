// The display, the one show window and its message queue: how the portable shell
// opens a window, reads one message at a time and posts the quit request.
#pragma once

#include <cstdint>

namespace platform {

struct Window;  // the backend's window; null stands for "no window"

// Screen: the viewer's display. Offscreen: render without any display (frame
// snapshots); message boxes then have no one to show them to.
enum class DisplayTarget { screen, offscreen };

// Connects to the display before anything is shown. False when there is none;
// displayError() then says why, in one line.
bool openDisplay(DisplayTarget target);
const char* displayError();

// What the window procedure is handed: the messages the show reacts to, each
// with its own fields, and `other` for everything it leaves to the default.
enum class MessageKind { other, size, keyDown, close, destroy, quit };

inline constexpr int32_t keyEscape = 0x1B;  // the virtual-key code of Escape

struct WindowMessage {
    MessageKind kind = MessageKind::other;
    int32_t width = 0;   // size: the new client size in pixels
    int32_t height = 0;
    int32_t key = 0;     // keyDown: the virtual-key code
    uintptr_t native[4] = {};  // the backend's own record of the message, for the default handling
};

// Returns true when it handled the message, false to leave it to the system's
// default. Called with the request's procedureContext.
using WindowProcedure = bool (*)(void* context, const WindowMessage& message);

enum class WindowPlacement {
    framed,      // a framed, resizable window whose client area is the requested size
    fullscreen,  // the display switched to the requested size at 32 bits, covered
    desktop,     // the display left at its own size, covered; the requested size is not used
};

struct WindowRequest {
    const char* title = "";
    int32_t clientWidth = 0;
    int32_t clientHeight = 0;
    WindowPlacement placement = WindowPlacement::framed;
    WindowProcedure procedure = nullptr;
    void* procedureContext = nullptr;
    int32_t iconResource = 0;
};

// Opens, shows and focuses the window: framed at the top-left of the screen, or
// a borderless one covering the display with the cursor hidden. Null when the
// display refuses the mode or the window cannot be made; windowFailure() says
// which. Messages that arise while the window is being made go straight to the
// procedure.
Window* createWindow(const WindowRequest& request);

enum class WindowFailure { none, modeRefused, windowRefused };
WindowFailure windowFailure();

// The drawable size of the window's client area in pixels.
void getClientSize(Window* window, int32_t& width, int32_t& height);

// Removes one message from the queue without waiting. False when the queue is
// empty. A posted quit request comes out as `quit` once nothing else is queued.
bool peekMessage(WindowMessage& message);

// Hands a message to the window procedure (and, where it declines, to the
// system's default handling).
void dispatchMessage(const WindowMessage& message);

void postQuitMessage(int32_t exitCode);

}  // namespace platform
