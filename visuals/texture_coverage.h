// Where a blended texture can change the frame at all: the strips of a texture
// outside which its filtered alpha is 0, and the screen rectangles they become
// under a quad. A software rasteriser pays for every pixel a quad covers;
// drawing only inside these rectangles leaves every other pixel as it was,
// which is what blending a texel of alpha 0 over it gives too.
#pragma once

#include <cstdint>

namespace visuals {

inline constexpr int32_t maxCoverageStrips = 32;

// A rectangle in continuous texel units: texel (i, j) spans [i, i + 1) x [j, j + 1).
struct TexelArea {
    float left = 0.0f;
    float bottom = 0.0f;
    float right = 0.0f;
    float top = 0.0f;
};

struct TextureCoverage {
    // Negative: not known, the whole quad is drawn.
    int32_t stripCount = -1;
    int32_t widthPx = 0;
    int32_t heightPx = 0;
    TexelArea strips[maxCoverageStrips];
};

// The coverage of RGBA pixels (rows bottom up, as uploaded) in horizontal
// strips of stripRows texel rows, strips of alpha 0 left out. Each strip
// reaches as far as bilinear filtering with repeat wrapping carries a texel
// of non-zero alpha: half a texel beyond it on every side, and across the
// texture's edges to the opposite side.
TextureCoverage findCoverage(const uint8_t* rgba, int32_t widthPx, int32_t heightPx, int32_t stripRows);

// A textured quad on the screen: pixel x = originX + s * spanX for texture
// coordinate s, and likewise y for t, in pixels of the viewport.
struct QuadPlacement {
    float originX = 0.0f;
    float spanX = 0.0f;
    float originY = 0.0f;
    float spanY = 0.0f;
};

// A rectangle of pixels in the viewport, exclusive at its right and top.
struct PixelArea {
    int32_t left = 0;
    int32_t bottom = 0;
    int32_t right = 0;
    int32_t top = 0;
    bool empty() const { return right <= left || top <= bottom; }
};

// The pixels of a viewport of viewportWidth x viewportHeight that the strip
// covers through the quad (spans positive). Across, those its texels can
// reach, with a pixel to spare on each side; up, those whose centres lie in
// the strip's rows, so that the strips of one texture never share a pixel.
PixelArea stripPixels(const TexelArea& strip, const TextureCoverage& coverage, const QuadPlacement& quad,
                      int32_t viewportWidth, int32_t viewportHeight);

}  // namespace visuals
