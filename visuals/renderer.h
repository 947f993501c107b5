// The Renderer: the GL context on the show window, the names of every texture,
// the viewport size and the show's clock.
#pragma once

#include <cstdint>

#include "visuals/frame_clock.h"
#include "visuals/texture_coverage.h"

namespace platform {
struct Window;
struct DeviceContext;
struct GlContext;
struct SavedLayer;
}  // namespace platform

namespace visuals {

struct Renderer {
    platform::Window* hwnd = nullptr;
    platform::DeviceContext* hdc = nullptr;
    platform::GlContext* hglrc = nullptr;
    uint32_t creditsSlide = 0;
    uint32_t presentsSlide = 0;
    uint32_t titleSlide = 0;
    uint32_t closingSlide = 0;
    uint32_t backgroundTexture = 0;
    uint32_t glowTexture = 0;
    uint32_t poemSlides[5] = {};
    // The show's viewport: its lower-left corner on the surface and its size,
    // which is also the size of the pixel projection.
    int32_t left = 0;
    int32_t bottom = 0;
    int32_t width = 0;
    int32_t height = 0;
    // The viewport leaves part of the surface uncovered: that part is black.
    bool blackBars = false;
    FrameClock clock;
    // Off: every texture drawn whole, filtered bilinearly and modulated by the
    // colour, the plain way to the same pixels that the tests and benchmarks
    // hold the economies below against.
    bool economies = true;
    // Where each blended texture can show (the glow, the slides), by name.
    struct CoveredTexture {
        uint32_t name = 0;
        TextureCoverage coverage;
    };
    CoveredTexture covered[10];
    int32_t coveredCount = 0;
    // The size the full-screen textures' filters were last chosen for.
    int32_t filtersWidth = -1;
    int32_t filtersHeight = -1;
    bool filtersEconomical = false;
    // The texture environment last set: GL_MODULATE until useWhite(1).
    bool replacing = false;
    // The opaque photograph as drawn at the current size, copied into each
    // frame that shows it whole; null where the GL keeps no such copy.
    platform::SavedLayer* backgroundLayer = nullptr;
    // The pixel projection turned upside down, while a saved layer is drawn.
    bool upsideDown = false;
    // The sprites are soft discs as large as the view: drawn into a layer of a
    // quarter of the view's width and height and laid over the frame, they
    // come out within 5 levels a channel of the sprites blended straight into
    // the frame, for a sixteenth of the blended pixels. Off (or where the GL
    // keeps no layers, or with the economies off): straight into the frame.
    bool layeredSprites = true;
    static constexpr int32_t spriteLayerScale = 4;
    platform::SavedLayer* spriteLayer = nullptr;
    bool filtersLayered = false;

    // Creates the context on the window, makes it current on this thread, sets
    // the fixed GL state and builds every texture. False when no context could
    // be made current; nothing acquired on the way is given back.
    bool init(platform::Window* window);
    // The viewport follows at the next frame.
    void setSize(int32_t newWidth, int32_t newHeight);
    // The show at the aspect of aspectWidth : aspectHeight, scaled to fit a
    // surface of another shape, centred between black bars.
    void setLetterboxedSize(int32_t surfaceWidth, int32_t surfaceHeight, int32_t aspectWidth,
                            int32_t aspectHeight);
    void releaseContext();

    // One unit per pixel, origin at the lower-left corner.
    void orthoPixels();
    // -1..1 on both axes, whatever the viewport's size.
    void orthoUnit();
    void drawFullscreenQuad();
    void drawUnitQuad();
    void drawBackground();
    // The photograph at full opacity, replacing everything in the view: the
    // saved copy where there is one, else drawn unblended.
    void drawOpaqueBackground();
    // Where the sprites go into their layer: from here the sprites' quads draw
    // into it, with the blending and texture the caller set. False when they
    // are to be drawn straight into the frame.
    bool beginSpriteLayer();
    // Lays the sprites' layer over the frame; the state afterwards is the
    // state before beginSpriteLayer.
    void laySpriteLayer();
    // The colour textured quads are drawn in: white at the alpha. At alpha 1
    // the texture's own colours replace the fragment's, which is what
    // modulating them by opaque white gives, for less work per pixel; at any
    // other alpha they are modulated, so that the alpha fades them.
    void useWhite(float alpha);
    // With black bars: black all over, then the scissor keeps the frame inside
    // the show's rectangle.
    void clearBars();

    // Remembers where the texture of that name can show; unknown textures are
    // drawn whole.
    void noteCoverage(uint32_t texture, const TextureCoverage& coverage);
    const TextureCoverage* coverageOf(uint32_t texture) const;
    // Calls `draw` (which draws one quad of the texture, placed on the screen as
    // `quad` says) once for each strip of the texture that can show, the
    // scissor around it; once, unclipped, when the coverage is not known.
    template <typename Draw>
    void drawCovered(uint32_t texture, const QuadPlacement& quad, Draw&& draw);
    // Where drawFullscreenQuad puts a texture.
    QuadPlacement fullscreenPlacement() const;

    // At the one size where the full-screen quad puts each texel's centre on a
    // pixel's centre, bilinear filtering reads a single texel and nearest
    // sampling gives the same colours for less work; at any other size the
    // filter stays bilinear. The photograph's saved copy is drawn again at the
    // new size, and the sprites' layer made for it. Call before drawing a
    // frame.
    void matchFiltersToSize();

private:
    void saveBackgroundLayer();
    void makeSpriteLayer();
    static int32_t spriteLayerSize(int32_t viewSize);
    // The view in pixels, s from 0 to 1 across, t from bottomT at the bottom
    // to 1 at the top.
    void drawViewQuad(float bottomT);
    void scissorTo(const PixelArea& area);
    // Back to the scissor the frame draws with: the show's rectangle when
    // there are bars, none otherwise.
    void endScissor();
};

template <typename Draw>
void Renderer::drawCovered(uint32_t texture, const QuadPlacement& quad, Draw&& draw) {
    const TextureCoverage* coverage = coverageOf(texture);
    if (!economies || coverage == nullptr || coverage->stripCount < 0) {
        draw();
        return;
    }
    for (int32_t i = 0; i < coverage->stripCount; ++i) {
        const PixelArea area = stripPixels(coverage->strips[i], *coverage, quad, width, height);
        if (area.empty()) continue;
        scissorTo(area);
        draw();
    }
    endScissor();
}

}  // namespace visuals
