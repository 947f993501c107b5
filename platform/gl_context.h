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

}  // namespace platform
