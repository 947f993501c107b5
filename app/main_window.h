// The show window and its window procedure.
#pragma once

#include "platform/window.h"
#include "visuals/show.h"

namespace app {

// Null until the window exists; stays null when it could not be made.
extern platform::Window* mainWindow;
// Null until the entry point creates the Show; size changes go to its Renderer.
extern visuals::Show* show;

// Opens the window in the chosen mode (the display switched first when
// fullscreen); true when it exists and is shown. A display that refuses the
// mode gets a window covering it at its own size instead, the show letterboxed.
// A surface size (offscreen frames of another size than the mode's) makes a
// window of that size, the show letterboxed in it.
bool createMainWindow(int32_t surfaceWidth = 0, int32_t surfaceHeight = 0);

// The Renderer's size for a client area of the given size: the whole area, or
// the mode's aspect between black bars when the window is letterboxed.
void sizeRenderer(int32_t clientWidth, int32_t clientHeight);

// True when the window's client area is not the mode's (a desktop that refused
// the mode, offscreen frames of another size): the show is letterboxed in it.
extern bool letterboxed;

// Size changes reach the Renderer; Escape, the close box and the window's end
// request the quit; every other key is swallowed.
bool windowProc(const platform::WindowMessage& message);

}  // namespace app
