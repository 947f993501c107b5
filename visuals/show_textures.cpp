// The show's textures, made and given back together.
#include "visuals/show_textures.h"

#include <algorithm>
#include <iterator>

#include "platform/gl.h"
#include "visuals/text_slides.h"

namespace visuals {

void ShowTextures::create() {
    picture = loadBackgroundTexture(&background);
    createGlowTexture(&glow, &glowCoverage);
    createTextSlides(*this);
}

void ShowTextures::release() {
    // One call gives back all 2 + slideCount names, the photograph and glow first;
    // glDeleteTextures ignores the zero names of textures that were never made.
    GLuint names[2 + slideCount] = {background, glow};
    std::copy(std::begin(slides), std::end(slides), names + 2);
    glDeleteTextures(GLsizei(std::size(names)), names);
    // Zeroed so that a second release deletes nothing and forEachFullscreen finds no stale names.
    background = 0;
    glow = 0;
    std::fill(std::begin(slides), std::end(slides), 0u);
}

}  // namespace visuals
