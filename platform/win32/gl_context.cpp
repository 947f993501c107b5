// The GL context on the show window with GDI and WGL: GetDC, ChoosePixelFormat,
// SetPixelFormat, wglCreateContext, wglMakeCurrent, wglDeleteContext,
// ReleaseDC, SwapBuffers. The platform's handles stand for its opaque types.
#include "platform/gl_context.h"

#include <windows.h>

namespace platform {

namespace {

HWND nativeWindow(Window* window) { return reinterpret_cast<HWND>(window); }
HDC nativeSurface(DeviceContext* surface) { return reinterpret_cast<HDC>(surface); }
HGLRC nativeContext(GlContext* context) { return reinterpret_cast<HGLRC>(context); }

// Every field not named stays 0: no channel sizes or shifts, no alpha,
// accumulation, stencil or auxiliary buffers, the main plane, no masks.
PIXELFORMATDESCRIPTOR nativeDescriptor(const PixelFormatDescriptor& descriptor) {
    PIXELFORMATDESCRIPTOR native{};
    native.nSize = sizeof native;
    native.nVersion = 1;
    native.dwFlags = (descriptor.drawToWindow ? PFD_DRAW_TO_WINDOW : 0) |
                     (descriptor.supportOpenGl ? PFD_SUPPORT_OPENGL : 0) |
                     (descriptor.doubleBuffer ? PFD_DOUBLEBUFFER : 0);
    native.iPixelType = descriptor.rgba ? PFD_TYPE_RGBA : PFD_TYPE_COLORINDEX;
    native.cColorBits = descriptor.colorBits;
    native.cDepthBits = descriptor.depthBits;
    native.iLayerType = PFD_MAIN_PLANE;
    return native;
}

}  // namespace

DeviceContext* getDeviceContext(Window* window) {
    if (window == nullptr) return nullptr;
    return reinterpret_cast<DeviceContext*>(GetDC(nativeWindow(window)));
}

int32_t choosePixelFormat(DeviceContext* surface, const PixelFormatDescriptor& descriptor) {
    const PIXELFORMATDESCRIPTOR native = nativeDescriptor(descriptor);
    return ChoosePixelFormat(nativeSurface(surface), &native);
}

bool setPixelFormat(DeviceContext* surface, int32_t format, const PixelFormatDescriptor& descriptor) {
    const PIXELFORMATDESCRIPTOR native = nativeDescriptor(descriptor);
    return SetPixelFormat(nativeSurface(surface), format, &native) != FALSE;
}

GlContext* createGlContext(DeviceContext* surface) {
    return reinterpret_cast<GlContext*>(wglCreateContext(nativeSurface(surface)));
}

bool makeCurrent(DeviceContext* surface, GlContext* context) {
    return wglMakeCurrent(nativeSurface(surface), nativeContext(context)) != FALSE;
}

void deleteGlContext(GlContext* context) { wglDeleteContext(nativeContext(context)); }

void releaseDeviceContext(Window* window, DeviceContext* surface) {
    ReleaseDC(nativeWindow(window), nativeSurface(surface));
}

void swapBuffers(DeviceContext* surface) {
    if (surface == nullptr) return;
    SwapBuffers(nativeSurface(surface));
}

// The show has never set a swap interval here: the driver's settings decide.
bool requestSwapWait(SwapWait) { return true; }

}  // namespace platform
