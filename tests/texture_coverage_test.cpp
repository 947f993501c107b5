// Where a blended texture can show, and the frame drawn only there: the
// strips of a texture, the pixels they become, and whole frames of the show
// compared with the same frames drawn without clipping or nearest sampling.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstdint>
#include <iterator>
#include <vector>

#include "app/command_line.h"
#include "app/session.h"
#include "app/offscreen_show.h"
#include "platform/gl.h"
#include "visuals/show.h"
#include "visuals/texture_coverage.h"

namespace {

using visuals::findCoverage;
using visuals::PixelArea;
using visuals::QuadPlacement;
using visuals::stripPixels;
using visuals::TextureCoverage;

// A transparent 16 x 16 texture with the given texels opaque.
std::vector<uint8_t> texture(std::initializer_list<std::pair<int, int>> opaque) {
    std::vector<uint8_t> rgba(16 * 16 * 4, 0);
    for (auto [x, y] : opaque) rgba[size_t(y * 16 + x) * 4 + 3] = 255;
    return rgba;
}

TEST(TextureCoverage, StripsReachHalfATexelBeyondAndWrapAcrossTheEdges) {
    struct Case {
        const char* what;
        std::initializer_list<std::pair<int, int>> opaque;
        // The strips of 4 rows expected, by their first row: left and right.
        std::vector<std::array<float, 3>> strips;
    } cases[] = {
        {"nothing shows", {}, {}},
        // Rows 5 is read by the samples of rows 4..6: strip 4..8 only.
        {"one texel inside", {{6, 5}}, {{4, 5.5f, 7.5f}}},
        // Row 4 is also read from row 3, the strip below.
        {"a texel on a strip's first row", {{6, 4}}, {{0, 5.5f, 7.5f}, {4, 5.5f, 7.5f}}},
        {"two texels on one strip", {{2, 9}, {12, 10}}, {{8, 1.5f, 13.5f}}},
        // Column 0 is read by samples just inside the right edge too.
        {"left column", {{0, 9}}, {{8, 0.0f, 16.0f}}},
        {"right column", {{15, 9}}, {{8, 0.0f, 16.0f}}},
        // Row 0 is read by the samples at the top, row 15 by those at the bottom.
        {"bottom row", {{6, 0}}, {{0, 5.5f, 7.5f}, {12, 5.5f, 7.5f}}},
        {"top row", {{6, 15}}, {{0, 5.5f, 7.5f}, {12, 5.5f, 7.5f}}},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> rgba = texture(c.opaque);
        const TextureCoverage coverage = findCoverage(rgba.data(), 16, 16, 4);
        ASSERT_EQ(coverage.stripCount, int32_t(c.strips.size())) << c.what;
        for (size_t i = 0; i < c.strips.size(); ++i) {
            EXPECT_EQ(coverage.strips[i].bottom, c.strips[i][0]) << c.what;
            EXPECT_EQ(coverage.strips[i].top, c.strips[i][0] + 4) << c.what;
            EXPECT_EQ(coverage.strips[i].left, c.strips[i][1]) << c.what;
            EXPECT_EQ(coverage.strips[i].right, c.strips[i][2]) << c.what;
        }
    }
}

TEST(TextureCoverage, UnknownWhenTheStripsWouldNotFit) {
    const std::vector<uint8_t> rgba = texture({{1, 1}});
    EXPECT_LT(findCoverage(rgba.data(), 16, 16, 0).stripCount, 0);
    EXPECT_LT(findCoverage(rgba.data(), 16, visuals::maxCoverageStrips + 1, 1).stripCount, 0);
    EXPECT_LT(findCoverage(nullptr, 16, 16, 4).stripCount, 0);
}

// Strips that meet share no row of pixels and leave none out between them,
// wherever the quad lies; across, each reaches beyond its texels.
TEST(TextureCoverage, MeetingStripsSplitThePixelRowsExactly) {
    TextureCoverage coverage;
    coverage.widthPx = coverage.heightPx = 256;
    const QuadPlacement quads[] = {
        {0.0f, 1024.0f, -256.0f, 1024.0f},       // a full-screen quad of a 1024 x 768 view
        {0.0f, 800.0f, -200.0f, 800.0f},         // and of an 800 x 600 one
        {-123.37f, 1024.0f, -301.9f, 768.0f},    // a sprite partly off screen
        {517.25f, 1440.0f, 33.3f, 1080.0f},
    };
    for (const QuadPlacement& quad : quads) {
        int32_t nextRow = -1;
        for (int32_t y = 0; y < 256; y += 16) {
            const PixelArea area = stripPixels({100.0f, float(y), 101.0f, float(y + 16)}, coverage, quad, 1024, 768);
            if (nextRow >= 0 && !area.empty()) {
                EXPECT_EQ(area.bottom, nextRow) << y;
            }
            if (!area.empty()) nextRow = area.top;
            const float x = quad.originX + 100.0f / 256.0f * quad.spanX;
            if (!area.empty() && x > 1.0f && x < 1023.0f) {
                EXPECT_LE(area.left, int32_t(x) - 1);
                EXPECT_GE(area.right, int32_t(x + quad.spanX / 256.0f) + 1);
            }
        }
    }
}

// The show's frames drawn as the program draws them, and again the plain way
// (every texture drawn whole, filtered bilinearly, modulated, the picture
// blended and drawn, not copied from its saved layer): the same pixels. One offscreen window of 1280 x 1024 for every
// size: the GL library is loaded once, as in the program.
class EconomicalFrames : public ::testing::Test {
protected:
    // One for the whole suite: the window stays, as in the program.
    static inline app::Session session;

    static constexpr int32_t surfaceWidth = 1280;
    static constexpr int32_t surfaceHeight = 1024;

    // The frame: the whole surface, bars and all, when the show is
    // letterboxed; else the view, which a window's surface always matches (a
    // frame that covers the view with the opaque picture leaves the rest of
    // this larger surface as it was).
    static std::vector<uint8_t> frameAt(float t, const visuals::RandomGenerator& random) {
        session.show->random = random;
        session.show->drawFrame(t);
        glFinish();
        const visuals::Renderer& renderer = session.show->renderer;
        const int32_t width = renderer.surface.blackBars ? surfaceWidth : renderer.surface.width;
        const int32_t height = renderer.surface.blackBars ? surfaceHeight : renderer.surface.height;
        std::vector<uint8_t> rgb(size_t(width) * size_t(height) * 3);
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
        return rgb;
    }
};

TEST_F(EconomicalFrames, EqualTheFramesDrawnWhole) {
    app::CommandLine options;
    options.modeIndex = 4;  // 1280 x 1024
    options.soundEnabled = false;
    ASSERT_TRUE(app::startOffscreenShow(session, options));
    visuals::Renderer& renderer = session.show->renderer;
    // The one economy that changes pixels has its own test below.
    renderer.economies.layeredSprites = false;
    const visuals::RandomGenerator random = session.show->random;
    // Smaller than the textures, texel for pixel (sampled nearest), larger
    // (the filter reaches across the textures' edges), and a 4:3 show
    // between bars on a wider surface.
    struct Size {
        int32_t width;
        int32_t height;
        bool letterboxed;
    } sizes[] = {{640, 480, false}, {1024, 768, false}, {1280, 1024, false}, {1280, 1024, true}};
    // Fades of slides over the backdrop and over the picture, the sprites
    // fading in, full and fading out with the last stanza, the closing slide.
    const float times[] = {3.0f, 10.0f, 16.0f, 19.7f, 30.0f, 35.2f, 60.0f, 83.5f, 88.0f};
    for (const Size& size : sizes) {
        if (size.letterboxed) {
            renderer.surface.setLetterboxedSize(size.width, size.height, 16, 9);
        } else {
            renderer.surface.setSize(size.width, size.height);
        }
        renderer.economies.enabled = true;
        std::vector<std::vector<uint8_t>> economical;
        for (float t : times) economical.push_back(frameAt(t, random));
        // Mesa has framebuffer objects: the opaque photograph above was copied.
        EXPECT_NE(renderer.economies.backgroundLayer, nullptr) << size.width << "x" << size.height;
        renderer.economies.enabled = false;
        for (size_t i = 0; i < std::size(times); ++i) {
            const std::vector<uint8_t> whole = frameAt(times[i], random);
            size_t differing = 0;
            for (size_t p = 0; p < whole.size(); ++p) differing += whole[p] != economical[i][p];
            EXPECT_EQ(differing, 0u) << size.width << "x" << size.height << (size.letterboxed ? " letterboxed" : "")
                                     << " at " << times[i] << " s";
        }
    }
    app::endOffscreenShow(session);
}

// The sprites drawn into their quarter-size layer and laid over the frame,
// against the sprites blended straight into it: no pixel more than 5 levels
// off in any channel (the most is early in the fade-in, where the layer keeps
// faint colour in 8 bits), where a layer blended the wrong way or stretched
// over the wrong part of the view would be off by far more.
TEST_F(EconomicalFrames, LayeredSpritesStayWithinFiveLevels) {
    app::CommandLine options;
    options.modeIndex = 4;  // 1280 x 1024
    options.soundEnabled = false;
    ASSERT_TRUE(app::startOffscreenShow(session, options));
    visuals::Renderer& renderer = session.show->renderer;
    const visuals::RandomGenerator random = session.show->random;
    struct Size {
        int32_t width;
        int32_t height;
        bool letterboxed;
    } sizes[] = {{640, 480, false}, {1024, 768, false}, {1000, 750, false}, {1280, 1024, true}};
    // Fading in with the picture, full, and fading out with the last stanza;
    // the full frame first, so that a layer that kept anything of a frame
    // before would show it in the faint ones after.
    const float times[] = {30.0f, 19.2f, 60.0f, 83.5f};
    for (const Size& size : sizes) {
        if (size.letterboxed) {
            renderer.surface.setLetterboxedSize(size.width, size.height, 16, 9);
        } else {
            renderer.surface.setSize(size.width, size.height);
        }
        // One layer for all the frames, as in the show.
        renderer.economies.layeredSprites = true;
        std::vector<std::vector<uint8_t>> layered;
        for (float t : times) layered.push_back(frameAt(t, random));
        EXPECT_NE(renderer.economies.spriteLayer, nullptr) << size.width << "x" << size.height;
        renderer.economies.layeredSprites = false;
        for (size_t i = 0; i < std::size(times); ++i) {
            const std::vector<uint8_t> straight = frameAt(times[i], random);
            int largest = 0;
            for (size_t p = 0; p < straight.size(); ++p) {
                largest = std::max(largest, std::abs(straight[p] - layered[i][p]));
            }
            EXPECT_LE(largest, 5) << size.width << "x" << size.height << (size.letterboxed ? " letterboxed" : "")
                                  << " at " << times[i] << " s";
        }
    }
    app::endOffscreenShow(session);
}

}  // namespace
