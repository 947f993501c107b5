// The strips of a texture that can show, and where a quad puts them.
#include "visuals/texture_coverage.h"

#include <algorithm>
#include <cmath>

namespace visuals {

TextureCoverage findCoverage(const uint8_t* rgba, int32_t widthPx, int32_t heightPx, int32_t stripRows) {
    TextureCoverage coverage;
    coverage.widthPx = widthPx;
    coverage.heightPx = heightPx;
    if (rgba == nullptr || widthPx <= 0 || heightPx <= 0 || stripRows <= 0 ||
        (heightPx + stripRows - 1) / stripRows > maxCoverageStrips) {
        return coverage;  // unknown: drawn whole
    }
    coverage.stripCount = 0;
    const float width = float(widthPx);
    for (int32_t y0 = 0; y0 < heightPx; y0 += stripRows) {
        const int32_t y1 = std::min(y0 + stripRows, heightPx);
        // A sample at v reads rows floor(v - 0.5) and the one above, so the
        // samples of rows [y0, y1) read rows y0 - 1 to y1, wrapping round.
        float left = width;
        float right = 0.0f;
        for (int32_t r = y0 - 1; r <= y1; ++r) {
            const int32_t row = (r + heightPx) % heightPx;
            const uint8_t* pixel = rgba + std::size_t(row) * std::size_t(widthPx) * 4;
            for (int32_t c = 0; c < widthPx; ++c) {
                if (pixel[std::size_t(c) * 4 + 3] == 0) continue;
                // Texel c is read by the samples in [c - 0.5, c + 1.5); the
                // edge columns also by those across the opposite edge.
                left = std::min(left, c == widthPx - 1 ? 0.0f : float(c) - 0.5f);
                right = std::max(right, c == 0 ? width : float(c) + 1.5f);
            }
        }
        if (right <= left) continue;
        coverage.strips[coverage.stripCount++] = {std::max(left, 0.0f), float(y0), std::min(right, width), float(y1)};
    }
    return coverage;
}

namespace {

// The pixels across one axis whose centres fall between the two texel
// positions, with one to spare on each side, within [0, size).
void pixelSpan(float fromTexel, float toTexel, int32_t texels, float origin, float span, int32_t size,
               int32_t& from, int32_t& to) {
    const float a = origin + fromTexel / float(texels) * span;
    const float b = origin + toTexel / float(texels) * span;
    from = int32_t(std::clamp(std::floor(std::min(a, b)) - 1.0f, 0.0f, float(size)));
    to = int32_t(std::clamp(std::ceil(std::max(a, b)) + 1.0f, 0.0f, float(size)));
}

// The first pixel whose centre lies at or beyond the texel position: strips
// that meet at a position split the pixels there between them exactly, so
// that no pixel is blended twice.
int32_t firstPixelFrom(float texel, int32_t texels, float origin, float span, int32_t size) {
    const float position = origin + texel / float(texels) * span;
    return int32_t(std::clamp(std::ceil(position - 0.5f), 0.0f, float(size)));
}

}  // namespace

PixelArea stripPixels(const TexelArea& strip, const TextureCoverage& coverage, const QuadPlacement& quad,
                      int32_t viewportWidth, int32_t viewportHeight) {
    PixelArea area;
    pixelSpan(strip.left, strip.right, coverage.widthPx, quad.originX, quad.spanX, viewportWidth, area.left,
              area.right);
    // The strip's rows also read the texel row beyond each of its edges, so a
    // pixel whose sample the rasteriser places up to half a texel outside
    // them still sees alpha 0 in a strip that was left out.
    area.bottom = firstPixelFrom(strip.bottom, coverage.heightPx, quad.originY, quad.spanY, viewportHeight);
    area.top = firstPixelFrom(strip.top, coverage.heightPx, quad.originY, quad.spanY, viewportHeight);
    return area;
}

}  // namespace visuals
