// The text slides: a near-black drop shadow and white text drawn off-screen,
// read back bottom-up and turned into a hard-edged RGBA texture.
#include "visuals/text_slides.h"

#include <cassert>
#include <cstring>

#include "platform/gl.h"
#include "platform/memory.h"
#include "platform/text.h"
#include "visuals/poem.h"
#include "visuals/show_textures.h"

namespace visuals {

namespace {

constexpr int32_t boldWeight = 700;
constexpr std::size_t readBackBytes = std::size_t(slideSizePx) * slideSizePx * 3;
constexpr std::size_t textureBytes = std::size_t(slideSizePx) * slideSizePx * 4;

// In the order of the slides' list.
const SlideLayout* slideTable() {
    static const SlideLayout table[slideCount] = {
        {{"Corvane,", "Oskel", "and special guests", "Mossrin and Tarnwick"}, 120, 160, 120, 130, 0},
        {{"presents", "", "", ""}, 120, 270, 290, 130, 0},
        {{"Sad Amberly demo", "Morrowfade", "", ""}, 120, 160, 240, 130, 0},
        {{poemLine(0), poemLine(1), poemLine(2), poemLine(3)}, 58, 0, 130, 80, 60},
        {{poemLine(4), poemLine(5), poemLine(6), poemLine(7)}, 58, 0, 130, 80, 60},
        {{poemLine(8), poemLine(9), poemLine(10), poemLine(11)}, 58, 0, 130, 80, 60},
        {{poemLine(12), poemLine(13), poemLine(14), poemLine(15)}, 58, 0, 130, 80, 60},
        {{poemLine(16), poemLine(17), poemLine(18), poemLine(19)}, 58, 0, 130, 80, 60},
        {{closingLine(0), closingLine(1), "", ""}, 60, 20, 260, 120, 0},
    };
    return table;
}

void drawLines(platform::TextSurface* surface, const SlideLayout& layout, int32_t dx, int32_t dy) {
    for (int32_t k = 0; k < 4; ++k) {
        const char* line = layout.lines[k];
        platform::drawText(surface, layout.x + dx, layout.y + k * layout.lineSpacing + dy, line,
                           int32_t(std::strlen(line)));
    }
}

// The slide's alpha is a hard mask, not the coverage: every pixel either pass
// touched, the faint outer edge of a glyph and the whole shadow included, is
// opaque, which gives the letters their dark fringe over the picture. Both
// text colours are neutral grey, so the blue byte says it all.
void maskFromBlue(const uint8_t* bgr, uint8_t* rgba) {
    for (std::size_t i = 0; i < std::size_t(slideSizePx) * slideSizePx; ++i) {
        const uint8_t grey = bgr[i * 3];
        rgba[i * 4 + 0] = grey;
        rgba[i * 4 + 1] = grey;
        rgba[i * 4 + 2] = grey;
        rgba[i * 4 + 3] = grey != 0 ? 255 : 0;
    }
}

// Into `bgr`, bottom-up: the shadow at (+12, +2) in RGB(16, 16, 16), then the
// text at (+10, 0) in white, so the shadow lies 2 pixels right of and below it.
void renderSlide(const SlideLayout& layout, uint8_t* bgr) {
    platform::TextSurface* surface = platform::createTextSurface(slideSizePx, slideSizePx);
    platform::FontRequest font;
    font.height = -layout.fontHeight;
    font.escapement = layout.escapement;
    font.weight = boldWeight;
    font.faceName = slideFaceName;
    platform::selectFont(surface, font);
    platform::setTextColor(surface, 16, 16, 16);
    drawLines(surface, layout, 12, 2);
    platform::setTextColor(surface, 255, 255, 255);
    drawLines(surface, layout, 10, 0);
    platform::readBottomUp(surface, bgr);
    platform::destroyTextSurface(surface);
}

}  // namespace

const SlideLayout& slideLayout(Slide slide) {
    assert(slide != Slide::none);
    return slideTable()[slideIndex(slide)];
}

void rasteriseSlide(const SlideLayout& layout, uint8_t* rgbaOut) {
    auto* bgr = static_cast<uint8_t*>(platform::shellAlloc(readBackBytes));
    if (!bgr) return;
    renderSlide(layout, bgr);
    maskFromBlue(bgr, rgbaOut);
    platform::shellFree(bgr);
}

uint32_t createTextSlide(const SlideLayout& layout, TextureCoverage& coverageOut) {
    GLuint name = 0;
    auto* bgr = static_cast<uint8_t*>(platform::shellAlloc(readBackBytes));
    auto* rgba = static_cast<uint8_t*>(platform::shellAlloc(textureBytes));
    if (bgr && rgba) {
        renderSlide(layout, bgr);
        maskFromBlue(bgr, rgba);
        glGenTextures(1, &name);
        glBindTexture(GL_TEXTURE_2D, name);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, slideSizePx, slideSizePx, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        // Most of a slide is transparent: strips of 32 rows keep the lines of
        // text and the gaps between them apart.
        coverageOut = findCoverage(rgba, slideSizePx, slideSizePx, 32);
    }
    platform::shellFree(rgba);
    platform::shellFree(bgr);
    return name;
}

void createTextSlides(ShowTextures& textures) {
    for (std::size_t i = 0; i < slideCount; ++i) {
        textures.slides[i] = createTextSlide(slideTable()[i], textures.slideCoverage[i]);
    }
}

}  // namespace visuals
