// The show window and its window procedure.
#include "app/main_window.h"

#include <cstdio>

namespace app {

bool createMainWindow(Session& session, int32_t surfaceWidth, int32_t surfaceHeight) {
    const StartupSettings& settings = session.settings;
    const int32_t mode = settings.modeIndex;
    platform::WindowRequest request;
    request.title = "demo";
    request.clientWidth = surfaceWidth > 0 ? surfaceWidth : modeWidths[mode];
    request.clientHeight = surfaceHeight > 0 ? surfaceHeight : modeHeights[mode];
    session.letterboxed = surfaceWidth > 0;
    request.placement = settings.fullscreen ? platform::WindowPlacement::fullscreen
                                            : platform::WindowPlacement::framed;
    request.procedure = windowProc;
    request.procedureContext = &session;
    request.iconResource = 101;
    session.window = platform::createWindow(request);
    // Ending here would look to the viewer exactly like "Boring": the show goes
    // on over the whole desktop instead, at the mode's shape.
    if (!session.window && settings.fullscreen &&
        platform::windowFailure() == platform::WindowFailure::modeRefused) {
        std::fprintf(stderr,
                     "morrowfade: the display cannot switch to %s; showing the show over the whole "
                     "desktop at its own size, letterboxed\n",
                     modeNames[mode]);
        request.placement = platform::WindowPlacement::desktop;
        session.window = platform::createWindow(request);
        session.letterboxed = session.window != nullptr;
    }
    return session.window != nullptr;
}

void sizeRenderer(Session& session, int32_t clientWidth, int32_t clientHeight) {
    if (!session.show) return;
    if (session.letterboxed) {
        const int32_t mode = session.settings.modeIndex;
        session.show->renderer.surface.setLetterboxedSize(clientWidth, clientHeight, modeWidths[mode], modeHeights[mode]);
    } else {
        session.show->renderer.surface.setSize(clientWidth, clientHeight);
    }
}

bool windowProc(void* session, const platform::WindowMessage& message) {
    switch (message.kind) {
    case platform::MessageKind::size:
        // The sizes sent while the window is being made find no Renderer yet;
        // the start-up gives it its first size.
        sizeRenderer(*static_cast<Session*>(session), message.width, message.height);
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
