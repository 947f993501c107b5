// The show window and its window procedure.
#include "app/main_window.h"

#include "app/startup_settings.h"

namespace app {

platform::Window* mainWindow = nullptr;
visuals::Renderer* renderer = nullptr;

bool createMainWindow() {
    platform::WindowRequest request;
    request.title = "demo";
    request.clientWidth = modeWidths[startupSettings.modeIndex];
    request.clientHeight = modeHeights[startupSettings.modeIndex];
    request.fullscreen = startupSettings.fullscreen;
    request.procedure = windowProc;
    request.iconResource = 101;
    mainWindow = platform::createWindow(request);
    return mainWindow != nullptr;
}

bool windowProc(const platform::WindowMessage& message) {
    switch (message.kind) {
    case platform::MessageKind::size:
        // The sizes sent while the window is being made find no Renderer yet;
        // the start-up gives it its first size.
        if (renderer) renderer->setSize(message.width, message.height);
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
