// The text slides: every line of the show rasterised once into textures.
#pragma once

#include <cstddef>
#include <cstdint>

namespace visuals {

struct Renderer;

// Builds the nine slides in their fixed order (credits, "presents", title, the
// five poem slides, closing) into the Renderer's fields. Needs the GL context.
void createTextSlides(Renderer& renderer);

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

inline constexpr std::size_t slideCount = 9;
inline constexpr int32_t slideSizePx = 1024;
// Only the top 768 rows of a slide reach the screen.
inline constexpr int32_t slideVisibleRows = 768;

// The nine slides in the order they are built.
const SlideLayout& slideLayout(std::size_t index);

// Rasterises one slide into 1024 x 1024 RGBA pixels, bottom row first: grey
// text over a transparent field, every touched pixel fully opaque. No GL.
void rasteriseSlide(const SlideLayout& layout, uint8_t* rgbaOut);

// Rasterises the slide and uploads it as a new texture whose name goes to
// `textureOut`. Needs the GL context.
void createTextSlide(Renderer& renderer, uint32_t* textureOut, const char* line1, const char* line2,
                     const char* line3, const char* line4, int32_t fontHeight, int32_t x, int32_t y,
                     int32_t lineSpacing, int32_t escapement);

}  // namespace visuals
