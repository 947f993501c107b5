// The GL context on the show window and the show's viewport on it.
#include "visuals/gl_surface.h"

#include "platform/gl.h"
#include "platform/gl_context.h"
#include "visuals/letterbox.h"

namespace visuals {

// The steps run in order: device context, a pixel format chosen from the descriptor and then set,
// the context, and making it current. Any failing step returns false and leaves what was already
// made in the fields.
bool GlSurface::create(platform::Window* showWindow) {
    window = showWindow;
    platform::PixelFormatDescriptor descriptor;
    descriptor.drawToWindow = true;
    descriptor.supportOpenGl = true;
    descriptor.doubleBuffer = true;
    descriptor.rgba = true;
    descriptor.colorBits = 32;
    descriptor.depthBits = 24;

    deviceContext = platform::getDeviceContext(window);
    if (!deviceContext) return false;
    const int32_t format = platform::choosePixelFormat(deviceContext, descriptor);
    if (format == 0) return false;
    if (!platform::setPixelFormat(deviceContext, format, descriptor)) return false;
    context = platform::createGlContext(deviceContext);
    if (!context) return false;
    return platform::makeCurrent(deviceContext, context);
}

// The context is deleted before the window's device context is given back.
void GlSurface::release() {
    platform::deleteGlContext(context);
    platform::releaseDeviceContext(window, deviceContext);
}

void GlSurface::present() { platform::swapBuffers(deviceContext); }

// The viewport covers the whole surface with no bars, so endScissor switches the scissor off.
void GlSurface::setSize(int32_t newWidth, int32_t newHeight) {
    left = 0;
    bottom = 0;
    width = newWidth;
    height = newHeight;
    blackBars = false;
}

void GlSurface::setLetterboxedSize(int32_t surfaceWidth, int32_t surfaceHeight, int32_t aspectWidth,
                                   int32_t aspectHeight) {
    const ViewportRect rect = letterbox(surfaceWidth, surfaceHeight, aspectWidth, aspectHeight);
    left = rect.left;
    bottom = rect.bottom;
    width = rect.width;
    height = rect.height;
    // A 1920 x 1200 surface at 16:9 gives height (2*1920*9+16)/32 = 1080 and bottom 60. The size
    // differs from the surface, so there are bars.
    blackBars = width != surfaceWidth || height != surfaceHeight;
}

void GlSurface::clearBars() {
    // The clear ignores the viewport: black everywhere first, then the scissor
    // keeps the frame's own clear and every draw inside the show's rectangle.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // The backdrop grey is restored so that the frame's own clear fills only the scissored show
    // rectangle.
    glClearColor(backdropRed, backdropGreen, backdropBlue, 1.0f);
    glScissor(left, bottom, width, height);
    glEnable(GL_SCISSOR_TEST);
}

void GlSurface::scissorTo(const PixelArea& area) {
    // The area is in view coordinates, so it is shifted by the viewport's corner. Its width and
    // height come from its edges.
    glScissor(left + area.left, bottom + area.bottom, area.right - area.left, area.top - area.bottom);
    glEnable(GL_SCISSOR_TEST);
}

void GlSurface::endScissor() {
    if (blackBars) {
        // With bars, the scissor goes back to the show's rectangle instead of off, so later draws
        // stay out of the bars.
        glScissor(left, bottom, width, height);
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
}

}  // namespace visuals
