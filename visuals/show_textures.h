// The show's textures: the photograph, the glow the sprites are drawn with and
// the text slides, indexed by slide, each with where it can show.
#pragma once

#include <cstdint>

#include "visuals/background.h"
#include "visuals/slide.h"
#include "visuals/texture_coverage.h"

namespace visuals {

struct ShowTextures {
    // GL names; 0 for a texture that could not be made.
    uint32_t background = 0;
    uint32_t glow = 0;
    uint32_t slides[slideCount] = {};
    // Where each blended texture can show; stripCount < 0 where it is unknown.
    TextureCoverage glowCoverage;
    TextureCoverage slideCoverage[slideCount];
    // How the photograph's loading went, for the start-up to tell the viewer.
    PictureLoad picture;

    // Builds every texture, in the show's order: the photograph, the glow, the
    // slides. Needs the GL context.
    void create();
    // Gives every texture back by name.
    void release();

    uint32_t slide(Slide which) const { return which == Slide::none ? 0 : slides[slideIndex(which)]; }
    const TextureCoverage& coverageOf(Slide which) const { return slideCoverage[slideIndex(which)]; }

    // Calls visit(name) for each texture drawn over the whole view: the
    // photograph, then the slides.
    template <typename Visit>
    void forEachFullscreen(Visit&& visit) const {
        visit(background);
        for (uint32_t name : slides) visit(name);
    }
};

}  // namespace visuals
