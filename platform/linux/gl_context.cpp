// The GL context on SDL2: a compatibility context on the window's own GL
// surface, whose pixel format SDL fixed when it created the window.
#include "platform/gl_context.h"

#include "platform/linux/sdl_window.h"

namespace platform {

DeviceContext* getDeviceContext(Window* window) {
    return window && window->surface.sdl ? &window->surface : nullptr;
}

// X fixes a window's visual when the window is created, so the format asked for
// here was already chosen then (8-bit RGB, 24-bit depth, double buffered). The
// one format on offer is 1, for a descriptor that an OpenGL window can meet.
int32_t choosePixelFormat(DeviceContext* surface, const PixelFormatDescriptor& descriptor) {
    if (!surface || !descriptor.supportOpenGl || !descriptor.drawToWindow || !descriptor.rgba) return 0;
    return 1;
}

bool setPixelFormat(DeviceContext* surface, int32_t format, const PixelFormatDescriptor&) {
    return surface && format == 1;
}

GlContext* createGlContext(DeviceContext* surface) {
    if (!surface) return nullptr;
    return static_cast<GlContext*>(SDL_GL_CreateContext(surface->sdl));
}

bool makeCurrent(DeviceContext* surface, GlContext* context) {
    if (!surface || !context) return false;
    return SDL_GL_MakeCurrent(surface->sdl, static_cast<SDL_GLContext>(context)) == 0;
}

void deleteGlContext(GlContext* context) {
    if (context) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context));
}

void releaseDeviceContext(Window*, DeviceContext*) {}

void swapBuffers(DeviceContext* surface) {
    if (surface) SDL_GL_SwapWindow(surface->sdl);
}

// Left alone, whether a swap waits is each driver's default; where it does
// not, the show draws far more frames than the display shows, tearing, and
// keeps a core busy for them.
bool requestSwapWait(SwapWait wait) {
    if (wait == SwapWait::none) return SDL_GL_SetSwapInterval(0) == 0;
    return SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0;
}

}  // namespace platform
