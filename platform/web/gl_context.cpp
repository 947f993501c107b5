// The GL context on the page's canvas: WebGL under emscripten's GL 1.1
// emulation, which provides immediate mode, the matrix stack and the fixed
// texture environment only on a context made through its GLUT.
#include "platform/gl_context.h"

#include <GL/glut.h>

#include "platform/web/page_window.h"

namespace platform {

struct DeviceContext {};
struct GlContext {};

namespace {

// A page has one canvas and emscripten's GLUT one context on it, made once and
// kept from one start of the show to the next.
DeviceContext canvasSurface;
GlContext pageContext;
bool contextMade = false;

void makePageContext() {
    if (contextMade) return;
    int argc = 0;
    glutInit(&argc, nullptr);
    glutInitDisplayMode(GLUT_RGBA | GLUT_DOUBLE);
    contextMade = glutCreateWindow("demo") != 0;
}

}  // namespace

void web::prepareGlContext() { makePageContext(); }

DeviceContext* getDeviceContext(Window* window) { return window ? &canvasSurface : nullptr; }

// The canvas's WebGL drawing buffer is the one format there is.
int32_t choosePixelFormat(DeviceContext* surface, const PixelFormatDescriptor& descriptor) {
    if (!surface || !descriptor.supportOpenGl || !descriptor.drawToWindow || !descriptor.rgba) return 0;
    return 1;
}

bool setPixelFormat(DeviceContext* surface, int32_t format, const PixelFormatDescriptor&) {
    return surface && format == 1;
}

// A canvas holds one WebGL context for the life of the page: every show the
// page starts draws in the one made first.
GlContext* createGlContext(DeviceContext* surface) {
    if (!surface) return nullptr;
    makePageContext();
    return contextMade ? &pageContext : nullptr;
}

bool makeCurrent(DeviceContext* surface, GlContext* context) { return surface && context; }

void deleteGlContext(GlContext*) {}

void releaseDeviceContext(Window*, DeviceContext*) {}

// The browser presents the canvas when the frame's callback returns.
void swapBuffers(DeviceContext*) {}

// The page draws in the browser's animation frames, which follow the display.
bool requestSwapWait(SwapWait) { return true; }

}  // namespace platform

// The emulation has no lighting model. The show sets one at start-up but never
// turns lighting on, so the setting has nothing to change.
extern "C" void glLightModeli(GLenum, GLint) {}
