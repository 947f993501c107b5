// The Renderer's context, fixed GL state and drawing helpers. The frame itself
// is in timeline.cpp.
#include "visuals/renderer.h"

#include <iterator>

#include "platform/gl.h"
#include "platform/gl_context.h"
#include "platform/saved_layer.h"
#include "visuals/background.h"
#include "visuals/letterbox.h"
#include "visuals/text_slides.h"

namespace visuals {
namespace {
// The dark grey the show clears to: the backdrop of the first slides.
constexpr float backdropRed = 0.17f;
constexpr float backdropGreen = 0.16f;
constexpr float backdropBlue = 0.18f;
}  // namespace

bool Renderer::init(platform::Window* window) {
    hwnd = window;
    platform::PixelFormatDescriptor descriptor;
    descriptor.drawToWindow = true;
    descriptor.supportOpenGl = true;
    descriptor.doubleBuffer = true;
    descriptor.rgba = true;
    descriptor.colorBits = 32;
    descriptor.depthBits = 24;

    hdc = platform::getDeviceContext(hwnd);
    if (!hdc) return false;
    const int32_t format = platform::choosePixelFormat(hdc, descriptor);
    if (format == 0) return false;
    if (!platform::setPixelFormat(hdc, format, descriptor)) return false;
    hglrc = platform::createGlContext(hdc);
    if (!hglrc) return false;
    if (!platform::makeCurrent(hdc, hglrc)) return false;

    glClearColor(backdropRed, backdropGreen, backdropBlue, 1.0f);
    // GL 1.2's name for the token: Windows' gl.h stops at 1.1.
    constexpr GLenum lightModelColorControl = 0x81F8;
    constexpr GLint separateSpecularColor = 0x81FA;
    glLightModeli(lightModelColorControl, separateSpecularColor);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    glHint(GL_FOG_HINT, GL_NICEST);
    glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
    glDepthFunc(GL_LEQUAL);
    glFrontFace(GL_CCW);
    glCullFace(GL_BACK);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_NORMALIZE);
    // The texture environment stays GL_MODULATE: every fade of the show is the
    // alpha of the current colour scaling a textured quad.

    // The content, in this order; the show's sprite set-up follows.
    loadBackgroundTexture(&backgroundTexture);
    TextureCoverage glowCoverage;
    createGlowTexture(&glowTexture, &glowCoverage);
    noteCoverage(glowTexture, glowCoverage);
    createTextSlides(*this);
    return true;
}

void Renderer::setSize(int32_t newWidth, int32_t newHeight) {
    left = 0;
    bottom = 0;
    width = newWidth;
    height = newHeight;
    blackBars = false;
}

void Renderer::setLetterboxedSize(int32_t surfaceWidth, int32_t surfaceHeight, int32_t aspectWidth,
                                  int32_t aspectHeight) {
    const ViewportRect rect = letterbox(surfaceWidth, surfaceHeight, aspectWidth, aspectHeight);
    left = rect.left;
    bottom = rect.bottom;
    width = rect.width;
    height = rect.height;
    blackBars = width != surfaceWidth || height != surfaceHeight;
}

void Renderer::clearBars() {
    // The clear ignores the viewport: black everywhere first, then the scissor
    // keeps the frame's own clear and every draw inside the show's rectangle.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glClearColor(backdropRed, backdropGreen, backdropBlue, 1.0f);
    glScissor(left, bottom, width, height);
    glEnable(GL_SCISSOR_TEST);
}

void Renderer::noteCoverage(uint32_t texture, const TextureCoverage& coverage) {
    if (texture == 0) return;
    constexpr int32_t capacity = int32_t(sizeof(covered) / sizeof(covered[0]));
    for (int32_t i = 0; i < coveredCount; ++i) {
        if (covered[i].name == texture) {
            covered[i].coverage = coverage;
            return;
        }
    }
    if (coveredCount == capacity) return;  // drawn whole, as any unknown texture
    covered[coveredCount++] = {texture, coverage};
}

const TextureCoverage* Renderer::coverageOf(uint32_t texture) const {
    for (int32_t i = 0; i < coveredCount; ++i) {
        if (covered[i].name == texture) return &covered[i].coverage;
    }
    return nullptr;
}

QuadPlacement Renderer::fullscreenPlacement() const {
    // s runs 0..1 across the width; t runs 0.25..1 up the height.
    const float h = float(height);
    return {0.0f, float(width), -h / 3.0f, h * 4.0f / 3.0f};
}

void Renderer::scissorTo(const PixelArea& area) {
    glScissor(left + area.left, bottom + area.bottom, area.right - area.left, area.top - area.bottom);
    glEnable(GL_SCISSOR_TEST);
}

void Renderer::endScissor() {
    if (blackBars) {
        glScissor(left, bottom, width, height);
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
}

void Renderer::matchFiltersToSize() {
    if (width == filtersWidth && height == filtersHeight && economies == filtersEconomical &&
        layeredSprites == filtersLayered) {
        return;
    }
    filtersWidth = width;
    filtersHeight = height;
    filtersEconomical = economies;
    filtersLayered = layeredSprites;
    // The quad spans the texture's full width and its top three quarters.
    const bool texelPerPixel =
        economies && width == int32_t(backgroundSizePx) && height * 4 == int32_t(backgroundSizePx) * 3;
    const GLint filter = texelPerPixel ? GL_NEAREST : GL_LINEAR;
    const uint32_t fullscreen[] = {backgroundTexture, creditsSlide,   presentsSlide,  titleSlide,
                                   closingSlide,      poemSlides[0], poemSlides[1], poemSlides[2],
                                   poemSlides[3],     poemSlides[4]};
    for (uint32_t texture : fullscreen) {
        if (texture == 0) continue;
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    }
    saveBackgroundLayer();
    makeSpriteLayer();
}

void Renderer::makeSpriteLayer() {
    platform::destroySavedLayer(spriteLayer);
    spriteLayer = nullptr;
    if (!economies || !layeredSprites) return;
    spriteLayer = platform::createSavedLayer(spriteLayerSize(width), spriteLayerSize(height));
}

int32_t Renderer::spriteLayerSize(int32_t viewSize) {
    // Rounded up: the layer covers the view whatever its size.
    return (viewSize + spriteLayerScale - 1) / spriteLayerScale;
}

bool Renderer::beginSpriteLayer() {
    // There is a layer only with the economies and the layered sprites on.
    if (!platform::beginAccumulatingLayer(spriteLayer)) return false;
    // The sprites' projection is the unit one: the same picture at the layer's
    // size. The scissor belongs to the frame.
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, spriteLayerSize(width), spriteLayerSize(height));
    return true;
}

void Renderer::laySpriteLayer() {
    platform::endDrawingLayer(spriteLayer);
    glViewport(left, bottom, width, height);
    endScissor();
    if (blackBars) glEnable(GL_SCISSOR_TEST);
    // Premultiplied: the layer's colour is added to what its alpha leaves of
    // the frame, which is what blending each sprite into the frame gives.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    platform::bindLayerTexture(spriteLayer);
    orthoPixels();
    drawViewQuad(0.0f);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, replacing ? GL_REPLACE : GL_MODULATE);
    glBindTexture(GL_TEXTURE_2D, glowTexture);
    orthoUnit();
}

void Renderer::saveBackgroundLayer() {
    platform::destroySavedLayer(backgroundLayer);
    backgroundLayer = nullptr;
    if (!economies || backgroundTexture == 0) return;
    backgroundLayer = platform::createSavedLayer(width, height);
    if (!platform::beginDrawingLayer(backgroundLayer)) {
        platform::destroySavedLayer(backgroundLayer);
        backgroundLayer = nullptr;
        return;
    }
    // Drawn exactly as a frame draws it, the layer's corner standing for the
    // view's: the copy then has the frame's own pixels.
    const bool scissored = glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE;
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, width, height);
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    upsideDown = true;
    drawBackground();
    upsideDown = false;
    glEnable(GL_BLEND);
    if (scissored) glEnable(GL_SCISSOR_TEST);
    platform::endDrawingLayer(backgroundLayer);
}

void Renderer::releaseContext() {
    // A context that outlives the show (a page's, which serves the next start
    // as well) would keep every texture: they are given back by name first.
    if (hglrc) {
        platform::destroySavedLayer(backgroundLayer);
        backgroundLayer = nullptr;
        platform::destroySavedLayer(spriteLayer);
        spriteLayer = nullptr;
        const GLuint textures[] = {creditsSlide, presentsSlide, titleSlide, closingSlide, backgroundTexture,
                                   glowTexture, poemSlides[0], poemSlides[1], poemSlides[2], poemSlides[3],
                                   poemSlides[4]};
        glDeleteTextures(GLsizei(std::size(textures)), textures);
    }
    platform::deleteGlContext(hglrc);
    platform::releaseDeviceContext(hwnd, hdc);
}

void Renderer::orthoPixels() {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    if (upsideDown) {
        glOrtho(0, width, height, 0, -1, 1000);
    } else {
        glOrtho(0, width, 0, height, -1, 1000);
    }
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void Renderer::orthoUnit() {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-1, 1, -1, 1, -1, 1000);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void Renderer::drawFullscreenQuad() {
    // Whatever projection the previous drawing left behind, this covers the
    // viewport in pixels.
    orthoPixels();
    // t starts at 0.25: of a 1024 x 1024 texture only the top 768 rows, a 4:3
    // picture, reach the screen.
    drawViewQuad(0.25f);
}

void Renderer::drawViewQuad(float bottomT) {
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, bottomT);
    glVertex2i(0, 0);
    glTexCoord2f(1.0f, bottomT);
    glVertex2i(width, 0);
    glTexCoord2f(1.0f, 1.0f);
    glVertex2i(width, height);
    glTexCoord2f(0.0f, 1.0f);
    glVertex2i(0, height);
    glEnd();
}

void Renderer::drawUnitQuad() {
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, 0.0f);
    glVertex2f(-0.5f, -0.5f);
    glTexCoord2f(1.0f, 0.0f);
    glVertex2f(0.5f, -0.5f);
    glTexCoord2f(1.0f, 1.0f);
    glVertex2f(0.5f, 0.5f);
    glTexCoord2f(0.0f, 1.0f);
    glVertex2f(-0.5f, 0.5f);
    glEnd();
}

void Renderer::useWhite(float alpha) {
    glColor4f(1.0f, 1.0f, 1.0f, alpha);
    const bool replace = economies && alpha == 1.0f;
    if (replace == replacing) return;
    replacing = replace;
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, replace ? GL_REPLACE : GL_MODULATE);
}

void Renderer::drawBackground() {
    useWhite(1.0f);
    glBindTexture(GL_TEXTURE_2D, backgroundTexture);
    drawFullscreenQuad();
}

void Renderer::drawOpaqueBackground() {
    // There is a saved copy only with the economies on.
    if (backgroundLayer != nullptr) {
        platform::copyLayerToFrame(backgroundLayer, left, bottom);
        // What drawBackground leaves set, for whatever follows.
        useWhite(1.0f);
        glBindTexture(GL_TEXTURE_2D, backgroundTexture);
        orthoPixels();
        return;
    }
    // An opaque picture at alpha 1 replaces what is under it: blending would
    // give the same colours at a cost for every pixel.
    if (economies) glDisable(GL_BLEND);
    drawBackground();
    glEnable(GL_BLEND);
}

}  // namespace visuals
