// The show window and its window procedure.
#include "app/main_window.h"

#include <cstdio>

#include "app/startup_settings.h"

namespace app {

platform::Window* mainWindow = nullptr;
visuals::Show* show = nullptr;
bool letterboxed = false;

bool createMainWindow(int32_t surfaceWidth, int32_t surfaceHeight) {
    const int32_t mode = startupSettings.modeIndex;
    platform::WindowRequest request;
    request.title = "demo";
    request.clientWidth = surfaceWidth > 0 ? surfaceWidth : modeWidths[mode];
    request.clientHeight = surfaceHeight > 0 ? surfaceHeight : modeHeights[mode];
    letterboxed = surfaceWidth > 0;
    request.placement = startupSettings.fullscreen ? platform::WindowPlacement::fullscreen
                                                    : platform::WindowPlacement::framed;
    request.procedure = windowProc;
    request.iconResource = 101;
    mainWindow = platform::createWindow(request);
    // Ending here would look to the viewer exactly like "Boring": the show goes
    // on over the whole desktop instead, at the mode's shape.
    if (!mainWindow && startupSettings.fullscreen &&
        platform::windowFailure() == platform::WindowFailure::modeRefused) {
        std::fprintf(stderr,
                     "morrowfade: the display cannot switch to %s; showing the show over the whole "
                     "desktop at its own size, letterboxed\n",
                     modeNames[mode]);
        request.placement = platform::WindowPlacement::desktop;
        mainWindow = platform::createWindow(request);
        letterboxed = mainWindow != nullptr;
    }
    return mainWindow != nullptr;
}

void sizeRenderer(int32_t clientWidth, int32_t clientHeight) {
    if (!show) return;
    if (letterboxed) {
        const int32_t mode = startupSettings.modeIndex;
        show->renderer.setLetterboxedSize(clientWidth, clientHeight, modeWidths[mode], modeHeights[mode]);
    } else {
        show->renderer.setSize(clientWidth, clientHeight);
    }
}

bool windowProc(const platform::WindowMessage& message) {
    switch (message.kind) {
    case platform::MessageKind::size:
        // The sizes sent while the window is being made find no Renderer yet;
        // the start-up gives it its first size.
        sizeRenderer(message.width, message.height);
        return true;
    case platform::MessageKind::keyDown:
        if (message.key == platform::keyEscape) platform::postQuitMessage(0);
        return true;
    case platform::MessageKind::close:
        // The window is not destroyed: the quit request ends the loop, and the
        // process takes the window with it.
        platform::postQuitMessage(0);
        return true;
    case platform::MessageKind::destroy:
        platform::postQuitMessage(0);
        return true;
    case platform::MessageKind::quit:
    case platform::MessageKind::other:
        break;
    }
    return false;
}

}  // namespace app
