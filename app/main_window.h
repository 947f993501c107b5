// The show window and its window procedure.
#pragma once

#include "platform/window.h"
#include "visuals/renderer.h"

namespace app {

// Null until the window exists; stays null when it could not be made.
extern platform::Window* mainWindow;
// Null until the entry point creates the Renderer; size changes go to it.
extern visuals::Renderer* renderer;

// Opens the window in the chosen mode (the display switched first when
// fullscreen); true when it exists and is shown.
bool createMainWindow();

// Size changes reach the Renderer; Escape, the close box and the window's end
// request the quit; every other key is swallowed.
bool windowProc(const platform::WindowMessage& message);

}  // namespace app
