// The Renderer's fixed GL state and drawing helpers. The frame itself is in
// show.cpp.
#include "visuals/renderer.h"

#include "platform/gl.h"
#include "platform/saved_layer.h"

namespace visuals {

bool Renderer::init(platform::Window* window) {
    if (!surface.create(window)) return false;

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

    // The content; the show's sprite set-up follows.
    textures.create();
    return true;
}

void Renderer::release() {
    // A context that outlives the show (a page's, which serves the next start
    // as well) would keep every texture: they are given back by name first.
    if (surface.context) {
        economies.releaseLayers();
        textures.release();
    }
    surface.release();
}

QuadPlacement Renderer::fullscreenPlacement() const {
    // s runs 0..1 across the width; t runs 0.25..1 up the height.
    const float h = float(surface.height);
    return {0.0f, float(surface.width), -h / 3.0f, h * 4.0f / 3.0f};
}

void Renderer::matchFiltersToSize() {
    const int32_t width = surface.width;
    const int32_t height = surface.height;
    if (economies.matchSize(width, height)) return;
    economies.filtersWidth = width;
    economies.filtersHeight = height;
    economies.filtersEnabled = economies.enabled;
    economies.filtersLayered = economies.layeredSprites;
    // The quad spans the texture's full width and its top three quarters.
    const bool texelPerPixel = economies.enabled && width == int32_t(backgroundSizePx) &&
                               height * 4 == int32_t(backgroundSizePx) * 3;
    const GLint filter = texelPerPixel ? GL_NEAREST : GL_LINEAR;
    textures.forEachFullscreen([filter](uint32_t texture) {
        if (texture == 0) return;
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    });
    saveBackgroundLayer();
    makeSpriteLayer();
}

void Renderer::makeSpriteLayer() {
    platform::destroySavedLayer(economies.spriteLayer);
    economies.spriteLayer = nullptr;
    if (!economies.enabled || !economies.layeredSprites) return;
    economies.spriteLayer = platform::createSavedLayer(FrameEconomies::spriteLayerSize(surface.width),
                                                       FrameEconomies::spriteLayerSize(surface.height));
}

bool Renderer::beginSpriteLayer() {
    // There is a layer only with the economies and the layered sprites on.
    if (!platform::beginAccumulatingLayer(economies.spriteLayer)) return false;
    // The sprites' projection is the unit one: the same picture at the layer's
    // size. The scissor belongs to the frame.
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, FrameEconomies::spriteLayerSize(surface.width), FrameEconomies::spriteLayerSize(surface.height));
    return true;
}

void Renderer::laySpriteLayer() {
    platform::endDrawingLayer(economies.spriteLayer);
    glViewport(surface.left, surface.bottom, surface.width, surface.height);
    surface.endScissor();
    if (surface.blackBars) glEnable(GL_SCISSOR_TEST);
    // Premultiplied: the layer's colour is added to what its alpha leaves of
    // the frame, which is what blending each sprite into the frame gives.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    platform::bindLayerTexture(economies.spriteLayer);
    orthoPixels();
    drawViewQuad(0.0f);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, economies.replacing ? GL_REPLACE : GL_MODULATE);
    glBindTexture(GL_TEXTURE_2D, textures.glow);
    orthoUnit();
}

void Renderer::saveBackgroundLayer() {
    platform::destroySavedLayer(economies.backgroundLayer);
    economies.backgroundLayer = nullptr;
    if (!economies.enabled || textures.background == 0) return;
    economies.backgroundLayer = platform::createSavedLayer(surface.width, surface.height);
    if (!platform::beginDrawingLayer(economies.backgroundLayer)) {
        platform::destroySavedLayer(economies.backgroundLayer);
        economies.backgroundLayer = nullptr;
        return;
    }
    // Drawn exactly as a frame draws it, the layer's corner standing for the
    // view's: the copy then has the frame's own pixels. Upside down, since the
    // copy's blit turns it over.
    const bool scissored = glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE;
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, surface.width, surface.height);
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    drawBackground(true);
    glEnable(GL_BLEND);
    if (scissored) glEnable(GL_SCISSOR_TEST);
    platform::endDrawingLayer(economies.backgroundLayer);
}

void Renderer::orthoPixels(bool upsideDown) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    if (upsideDown) {
        glOrtho(0, surface.width, surface.height, 0, -1, 1000);
    } else {
        glOrtho(0, surface.width, 0, surface.height, -1, 1000);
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

void Renderer::drawFullscreenQuad(bool upsideDown) {
    // Whatever projection the previous drawing left behind, this covers the
    // viewport in pixels.
    orthoPixels(upsideDown);
    // t starts at 0.25: of a 1024 x 1024 texture only the top 768 rows, a 4:3
    // picture, reach the screen.
    drawViewQuad(0.25f);
}

void Renderer::drawViewQuad(float bottomT) {
    const int32_t width = surface.width;
    const int32_t height = surface.height;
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
    const bool replace = economies.enabled && alpha == 1.0f;
    if (replace == economies.replacing) return;
    economies.replacing = replace;
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, replace ? GL_REPLACE : GL_MODULATE);
}

void Renderer::drawBackground(bool upsideDown) {
    useWhite(1.0f);
    glBindTexture(GL_TEXTURE_2D, textures.background);
    drawFullscreenQuad(upsideDown);
}

void Renderer::drawOpaqueBackground() {
    // There is a saved copy only with the economies on.
    if (economies.backgroundLayer != nullptr) {
        platform::copyLayerToFrame(economies.backgroundLayer, surface.left, surface.bottom);
        // What drawBackground leaves set, for whatever follows.
        useWhite(1.0f);
        glBindTexture(GL_TEXTURE_2D, textures.background);
        orthoPixels();
        return;
    }
    // An opaque picture at alpha 1 replaces what is under it: blending would
    // give the same colours at a cost for every pixel.
    if (economies.enabled) glDisable(GL_BLEND);
    drawBackground();
    glEnable(GL_BLEND);
}

}  // namespace visuals
