// The show window and its window procedure.
#pragma once

#include "app/session.h"
#include "platform/window.h"

namespace app {

// Opens the session's window in the chosen mode (the display switched first
// when fullscreen); true when it exists and is shown. A display that refuses
// the mode gets a window covering it at its own size instead, the show
// letterboxed. A surface size (offscreen frames of another size than the
// mode's) makes a window of that size, the show letterboxed in it.
bool createMainWindow(Session& session, int32_t surfaceWidth = 0, int32_t surfaceHeight = 0);

// The Renderer's size for a client area of the given size: the whole area, or
// the mode's aspect between black bars when the window is letterboxed.
void sizeRenderer(Session& session, int32_t clientWidth, int32_t clientHeight);

// The window procedure, called with the Session: size changes reach the
// Renderer; Escape, the close box and the window's end request the quit;
// every other key is swallowed.
bool windowProc(void* session, const platform::WindowMessage& message);

}  // namespace app
