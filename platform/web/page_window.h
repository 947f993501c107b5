// What the page's entry point needs from the web window beyond the platform
// contract: the canvas's size on the page, and the window's end, since on a
// page the show ends and the settings form comes back in the same process.
#pragma once

#include <cstdint>

namespace platform::web {

// The canvas's size in device pixels once it covers the page: what the show is
// letterboxed in.
void pageCanvasSize(int32_t& width, int32_t& height);

// Shows the canvas over the page, sized to it, without a show window yet.
void showCanvas();

// Makes the canvas's GL context ahead of the show. A browser that draws WebGL
// on the processor takes most of a second for it; done while the viewer reads
// the form, it is not paid after "Action". The show makes it otherwise.
void prepareGlContext();

// The show is over: out of fullscreen, queued messages dropped, the canvas
// hidden. The next createWindow makes the window anew.
void closeShowWindow();

}  // namespace platform::web
