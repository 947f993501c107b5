// The text slides: the hard mask, where the lines land, and that every slide
// of the show fits the visible part of its bitmap in the companion font.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/text.h"
#include "visuals/poem.h"
#include "visuals/text_slides.h"

namespace {

using visuals::SlideLayout;
constexpr int sizePx = visuals::slideSizePx;

class TextSlides : public ::testing::Test {
protected:
    // Registers the companion font once for the whole suite; each test then fails at SetUp if that
    // did not succeed.
    static void SetUpTestSuite() {
        const std::string font = std::string(MORROWFADE_BIN_DIR) + "/CYRN____.TTF";
        fontRegistered = platform::addFontResource(font.c_str()) != 0;
    }
    void SetUp() override { ASSERT_TRUE(fontRegistered) << "the build places CYRN____.TTF in " MORROWFADE_BIN_DIR; }

    static std::vector<uint8_t> rasterise(const SlideLayout& layout) {
        // The 0xAB fill has non-zero colour but an alpha other than 255, so any pixel the
        // rasteriser leaves unwritten fails the mask check.
        std::vector<uint8_t> rgba(size_t(sizePx) * sizePx * 4, 0xAB);
        visuals::rasteriseSlide(layout, rgba.data());
        return rgba;
    }

    // Bounds of the pixels that pass the test, in top-down bitmap rows.
    struct Bounds {
        // Starts inverted so that the first accepted pixel sets every edge; right stays -1 only
        // when no pixel is accepted.
        int left = sizePx, right = -1, top = sizePx, bottom = -1;
        bool empty() const { return right < 0; }
    };
    template <typename Accept>
    static Bounds boundsOf(const std::vector<uint8_t>& rgba, Accept accept) {
        Bounds b;
        for (int row = 0; row < sizePx; ++row) {
            // For example, buffer row 0 becomes y = sizePx − 1, the bottom row.
            const int y = sizePx - 1 - row;  // the buffer is bottom-up
            for (int x = 0; x < sizePx; ++x) {
                if (!accept(&rgba[(size_t(row) * sizePx + size_t(x)) * 4])) continue;
                b.left = std::min(b.left, x);
                b.right = std::max(b.right, x);
                b.top = std::min(b.top, y);
                b.bottom = std::max(b.bottom, y);
            }
        }
        return b;
    }
    static bool opaque(const uint8_t* p) { return p[3] != 0; }
    // Red at 128 or more picks the text and leaves out the shadow, whose value is 16.
    static bool bright(const uint8_t* p) { return p[0] >= 128; }

    static bool fontRegistered;
};
bool TextSlides::fontRegistered = false;

TEST_F(TextSlides, AlphaIsAHardMaskOfEveryTouchedPixel) {
    const std::vector<uint8_t> rgba = rasterise(visuals::slideLayout(visuals::Slide::credits));
    size_t opaqueCount = 0, shadowCount = 0, whiteCount = 0;
    for (size_t i = 0; i < size_t(sizePx) * sizePx; ++i) {
        const uint8_t* p = &rgba[i * 4];
        ASSERT_EQ(p[0], p[1]);
        ASSERT_EQ(p[0], p[2]);
        // Every pixel is grey, and alpha is 255 exactly where the grey is non-zero.
        ASSERT_EQ(p[3], p[0] != 0 ? 255 : 0) << "pixel " << i;
        opaqueCount += p[3] != 0;
        shadowCount += p[0] == 16;
        whiteCount += p[0] == 255;
    }
    EXPECT_GT(whiteCount, 10000u);
    EXPECT_GT(shadowCount, 1000u) << "the shadow shows where the text does not cover it";
    // The count above white plus shadow comes from pixels of intermediate grey, and those must be
    // opaque as well.
    EXPECT_GT(opaqueCount, whiteCount + shadowCount) << "anti-aliased edges are opaque too";
}

TEST_F(TextSlides, EmptyLinesDrawNothingAndKeepTheOthersInPlace) {
    // Four empty lines leave every pixel transparent.
    const std::vector<uint8_t> nothing = rasterise({{"", "", "", ""}, 120, 160, 240, 130, 0});
    EXPECT_TRUE(boundsOf(nothing, opaque).empty());

    // The title's second line sits at y = 240 + 130 whatever the first holds.
    const std::vector<uint8_t> secondOnly = rasterise({{"", "Morrowfade", "", ""}, 120, 160, 240, 130, 0});
    const std::vector<uint8_t> movedUp = rasterise({{"Morrowfade", "", "", ""}, 120, 160, 370, 130, 0});
    // Identical buffers show that an empty first line affects nothing and that the second line
    // lands at the first line's y plus the spacing, 240 + 130 = 370.
    EXPECT_TRUE(secondOnly == movedUp);

    const Bounds first = boundsOf(rasterise({{"Sad Amberly demo", "", "", ""}, 120, 160, 240, 130, 0}), opaque);
    const Bounds second = boundsOf(secondOnly, opaque);
    // The first line's ink starts inside its own band, 240 to 370, and the second line's inside
    // 370 to 500.
    EXPECT_GE(first.top, 240);
    EXPECT_LT(first.top, 370);
    EXPECT_GE(second.top, 370);
    EXPECT_LT(second.top, 370 + 130);
}

TEST_F(TextSlides, TextIsIndentedTenPixelsAndItsShadowLiesTwoRightAndTwoDown) {
    const std::vector<uint8_t> rgba = rasterise({{"HIH", "", "", ""}, 120, 100, 200, 130, 0});
    const Bounds all = boundsOf(rgba, opaque);
    const Bounds text = boundsOf(rgba, bright);
    // "H" has straight stems: its left edge is the side bearing past x + 10.
    EXPECT_GE(text.left, 110);
    EXPECT_LT(text.left, 130);
    // Shadow and text share the top and left edges within a pixel, while the shadow pushes the
    // right and bottom edges out by about two.
    EXPECT_NEAR(all.left, text.left, 1);
    EXPECT_NEAR(all.top, text.top, 1);
    EXPECT_NEAR(all.right, text.right + 2, 1);
    EXPECT_NEAR(all.bottom, text.bottom + 2, 1);
}

TEST_F(TextSlides, ATiltedLineRisesToTheRight) {
    // Thirty narrow letters make a long line, and the bounds' height less 50 is taken as the
    // climb.
    const std::vector<uint8_t> rgba = rasterise({{"IIIIIIIIIIIIIIIIIIIIIIIIIIIIII", "", "", ""}, 58, 0, 400, 80, 60});
    const Bounds line = boundsOf(rgba, opaque);
    const int width = line.right - line.left;
    ASSERT_GT(width, 200);
    // Over the line's width the baseline climbs by width x tan 6 degrees.
    const int rise = (line.bottom - line.top) - 50;
    // With a width of 300, about 300 × 0.105 ≈ 31 pixels of climb are expected, give or take 15.
    EXPECT_NEAR(rise, width * 0.105, 15);
}

TEST_F(TextSlides, EverySlideFitsTheVisiblePartOfItsBitmap) {
    for (size_t i = 0; i < visuals::slideCount; ++i) {
        const std::vector<uint8_t> rgba = rasterise(visuals::slideLayout(visuals::slideAt(i)));
        const Bounds b = boundsOf(rgba, opaque);
        ASSERT_FALSE(b.empty()) << "slide " << i;
        // The ink must keep off the right column and the top row and stay above the rows never
        // shown.
        EXPECT_LT(b.right, sizePx - 1) << "slide " << i << " touches the right edge";
        EXPECT_GT(b.top, 0) << "slide " << i << " touches the top row";
        EXPECT_LT(b.bottom, visuals::slideVisibleRows) << "slide " << i << " reaches the rows never shown";
    }
}

TEST(Poem, TwentyLinesAndTwoClosingOnesInCodePage1251) {
    // Lines are in single-byte code page 1251: each has at least 20 bytes, and more than half of
    // them are Cyrillic letters (0xC0 to 0xFF, plus 0xA8 and 0xB8 for Ё and ё).
    for (size_t i = 0; i < visuals::poemLineCount + visuals::closingLineCount; ++i) {
        const char* line = i < visuals::poemLineCount ? visuals::poemLine(i)
                                                       : visuals::closingLine(i - visuals::poemLineCount);
        const size_t length = std::strlen(line);
        EXPECT_GE(length, 20u) << "line " << i;
        size_t cyrillic = 0;
        for (size_t k = 0; k < length; ++k) {
            const uint8_t byte = uint8_t(line[k]);
            EXPECT_NE(byte, 0x98) << "no character has this byte";
            cyrillic += byte >= 0xC0 || byte == 0xA8 || byte == 0xB8;
        }
        EXPECT_GT(cyrillic, length / 2) << "line " << i;
    }
    EXPECT_EQ(std::strlen(visuals::closingLine(0)), 25u);
    // "Над" in code page 1251.
    EXPECT_EQ(std::string(visuals::poemLine(0), 3), "\xCD\xE0\xE4");
}

}  // namespace
