// The text slides: every line of the show rasterised once into textures.
#pragma once

#include <cstddef>
#include <cstdint>

#include "visuals/slide.h"
#include "visuals/texture_coverage.h"

namespace visuals {

struct ShowTextures;

// Builds every slide (slide.h) into the textures, each with its coverage.
// Needs the GL context.
void createTextSlides(ShowTextures& textures);

// One slide: up to four lines (an empty one draws nothing, the others keep
// their places), the font's em height in pixels, the first line's reference
// point in bitmap pixels from the top-left, the distance between lines and the
// tilt in tenths of a degree.
struct SlideLayout {
    const char* lines[4];
    int32_t fontHeight;
    int32_t x;
    int32_t y;
    int32_t lineSpacing;
    int32_t escapement;
};

// The face every slide is set in, which the companion font supplies.
inline constexpr const char* slideFaceName = "CyrillicRibbon";

inline constexpr int32_t slideSizePx = 1024;
// Only the top 768 rows of a slide reach the screen.
inline constexpr int32_t slideVisibleRows = 768;

// Where the slide's lines go.
const SlideLayout& slideLayout(Slide slide);

// Rasterises one slide into 1024 x 1024 RGBA pixels, bottom row first: grey
// text over a transparent field, every touched pixel fully opaque. No GL.
void rasteriseSlide(const SlideLayout& layout, uint8_t* rgbaOut);

// Rasterises the slide and uploads it as a new texture; returns its name (0
// when there was no memory for the pixels) and where it can show. Needs the
// GL context.
uint32_t createTextSlide(const SlideLayout& layout, TextureCoverage& coverageOut);

}  // namespace visuals
