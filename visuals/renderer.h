// The Renderer: the surface the show draws on, the show's textures and the
// frame economies, with the drawing helpers the frame is made of.
#pragma once

#include <cstdint>

#include "visuals/frame_economies.h"
#include "visuals/gl_surface.h"
#include "visuals/show_textures.h"
#include "visuals/texture_coverage.h"

namespace platform {
struct Window;
}

namespace visuals {

struct Renderer {
    GlSurface surface;
    ShowTextures textures;
    FrameEconomies economies;

    // Creates the context on the window, makes it current on this thread, sets
    // the fixed GL state and builds every texture. False when no context could
    // be made current; nothing acquired on the way is given back.
    bool init(platform::Window* window);
    // Gives back the layers, the textures and the context.
    void release();

    // One unit per pixel, origin at the lower-left corner (the upper-left one
    // upside down, for a saved layer, whose rows the blit turns over).
    void orthoPixels(bool upsideDown = false);
    // -1..1 on both axes, whatever the viewport's size.
    void orthoUnit();
    void drawFullscreenQuad(bool upsideDown = false);
    void drawUnitQuad();
    void drawBackground(bool upsideDown = false);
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

    // Calls `draw` (which draws one quad of a texture, placed on the screen as
    // `quad` says) once for each strip of the texture that can show, the
    // scissor around it; once, unclipped, when the coverage is not known.
    template <typename Draw>
    void drawCovered(const TextureCoverage& coverage, const QuadPlacement& quad, Draw&& draw);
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
    // The view in pixels, s from 0 to 1 across, t from bottomT at the bottom
    // to 1 at the top.
    void drawViewQuad(float bottomT);
};

template <typename Draw>
void Renderer::drawCovered(const TextureCoverage& coverage, const QuadPlacement& quad, Draw&& draw) {
    if (!economies.enabled || coverage.stripCount < 0) {
        draw();
        return;
    }
    for (int32_t i = 0; i < coverage.stripCount; ++i) {
        const PixelArea area = stripPixels(coverage.strips[i], coverage, quad, surface.width, surface.height);
        if (area.empty()) continue;
        surface.scissorTo(area);
        draw();
    }
    surface.endScissor();
}

}  // namespace visuals
