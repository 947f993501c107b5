// The OpenGL context on the show window: the window's drawing surface, its pixel
// format, the context made current on the main thread, and the buffer swap.
#pragma once

#include <cstdint>

namespace platform {

struct Window;
struct DeviceContext;  // the window's drawing surface
struct GlContext;

struct PixelFormatDescriptor {
    bool drawToWindow = false;
    bool supportOpenGl = false;
    bool doubleBuffer = false;
    bool rgba = false;         // RGBA pixels rather than colour indices
    uint8_t colorBits = 0;
    uint8_t depthBits = 0;
};

// Null when the window is null or has no surface.
DeviceContext* getDeviceContext(Window* window);
// The format number that best matches the descriptor; 0 when none does.
int32_t choosePixelFormat(DeviceContext* surface, const PixelFormatDescriptor& descriptor);
bool setPixelFormat(DeviceContext* surface, int32_t format, const PixelFormatDescriptor& descriptor);
GlContext* createGlContext(DeviceContext* surface);
bool makeCurrent(DeviceContext* surface, GlContext* context);
void deleteGlContext(GlContext* context);
void releaseDeviceContext(Window* window, DeviceContext* surface);
// Presents the back buffer; nothing happens for a null surface.
void swapBuffers(DeviceContext* surface);

// Whether a buffer swap waits for the display's next refresh.
enum class SwapWait { displayRefresh, none };
// Asks for it on the current context: adaptively where the driver offers it
// (a frame that misses a refresh is shown at once instead of a whole refresh
// late, where it tears a little rather than stutters), else at every refresh.
// Where the system leaves it to the driver (Windows) or frames follow the
// display anyway (a page), nothing is asked and the result is true. False
// when the driver refuses.
bool requestSwapWait(SwapWait wait);

}  // namespace platform
