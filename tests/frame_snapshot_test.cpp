// Frame snapshots rendered without a display: what the show draws at chosen
// moments, the file's determinism, and the refusal to play without a display.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/picture.h"
#include "platform/memory.h"
#include "visuals/picture_decoder.h"

namespace {

using testsupport::ChildOptions;
using testsupport::ChildProcess;

using testsupport::Picture;
using testsupport::readBytes;
using testsupport::readPng;

class FrameSnapshotTest : public ::testing::Test {
protected:
    void SetUp() override { testsupport::prepareShowDirectory(dir.path(), MORROWFADE_EXE); }

    // Renders the frame at `seconds`; fails the test unless the program succeeds.
    Picture snapshot(const std::string& seconds, std::vector<std::string> extra = {}) {
        const std::string file = dir.path() + "/frame-" + seconds + ".png";
        ChildOptions options;
        options.args = {MORROWFADE_EXE, "--frame", seconds, "-o", file};
        options.args.insert(options.args.end(), extra.begin(), extra.end());
        options.workingDirectory = dir.path();
        options.environment = {"DISPLAY="};
        ChildProcess child(options);
        const int exitCode = child.waitForExit(60);
        EXPECT_EQ(exitCode, 0) << child.standardError();
        lastFile = file;
        return readPng(file);
    }

    testsupport::TemporaryDirectory dir;
    std::string lastFile;
};

// glClearColor(0.17, 0.16, 0.18) in 8 bits.
constexpr uint8_t clearColour[3] = {43, 41, 46};

TEST_F(FrameSnapshotTest, BeforeTheCreditsOnlyTheClearColourAndFaintStreaks) {
    const Picture frame = snapshot("1");
    ASSERT_EQ(frame.width, 640u);
    ASSERT_EQ(frame.height, 480u);
    size_t clear = 0, darker = 0, lighter = 0;
    for (size_t i = 0; i < frame.rgb.size(); i += 3) {
        const uint8_t* p = &frame.rgb[i];
        if (std::equal(p, p + 3, clearColour)) {
            ++clear;
        } else if (p[0] <= clearColour[0] && p[1] <= clearColour[1] && p[2] <= clearColour[2]) {
            ++darker;
        } else {
            ++lighter;
        }
    }
    const size_t pixels = size_t(frame.width) * frame.height;
    EXPECT_EQ(lighter, 0u);
    EXPECT_GT(clear, pixels * 8 / 10);
    EXPECT_GT(darker, 1000u);  // a hundred streaks across the frame
}

// The credits are white at full alpha from 4 s to 6 s, and half-faded at the
// middle of their fade-in: the brightest pixel shows the alpha.
TEST_F(FrameSnapshotTest, CreditsAtFullAlphaAndHalfWayIn) {
    const auto brightest = [](const Picture& frame) {
        uint8_t most = 0;
        for (uint8_t v : frame.rgb) most = std::max(most, v);
        return most;
    };
    const auto whitePixels = [](const Picture& frame) {
        size_t count = 0;
        for (size_t i = 0; i < frame.rgb.size(); i += 3) {
            count += frame.rgb[i] >= 250 && frame.rgb[i + 1] >= 250 && frame.rgb[i + 2] >= 250;
        }
        return count;
    };
    const Picture full = snapshot("5");
    EXPECT_EQ(brightest(full), 255);
    EXPECT_GT(whitePixels(full), size_t(full.width) * full.height / 100);

    const Picture half = snapshot("3.25");  // alpha 0.5 over the clear colour
    EXPECT_NEAR(brightest(half), (255 + clearColour[2]) / 2, 3);
    EXPECT_EQ(whitePixels(half), 0u);
}

TEST_F(FrameSnapshotTest, SizeFollowsTheModeAndTheSameFrameGivesTheSameBytes) {
    const Picture first = snapshot("30", {"--mode", "1"});
    EXPECT_EQ(first.width, 800u);
    EXPECT_EQ(first.height, 600u);
    const std::string firstBytes = readBytes(lastFile);
    snapshot("30", {"--mode", "800x600"});
    EXPECT_FALSE(firstBytes.empty());
    EXPECT_EQ(readBytes(lastFile), firstBytes);
}

// Frames of another shape than the mode's (a 4:3 show in a 16:9 video): the
// show scaled to the full height in the middle, black bars at the sides.
TEST_F(FrameSnapshotTest, AnotherSizeLetterboxesTheShowBetweenBlackBars) {
    const Picture wide = snapshot("5", {"--mode", "2", "--size", "1920x1080"});
    ASSERT_EQ(wide.width, 1920u);
    ASSERT_EQ(wide.height, 1080u);
    // 1440 x 1080 in the middle: 240 columns of black at each side.
    size_t barPixels = 0, blackBarPixels = 0, edgePixels = 0, blackEdgePixels = 0, white = 0;
    for (uint32_t y = 0; y < wide.height; ++y) {
        for (uint32_t x : {0u, 120u, 239u, 1680u, 1800u, 1919u}) {
            const uint8_t* p = wide.at(x, y);
            ++barPixels;
            blackBarPixels += p[0] == 0 && p[1] == 0 && p[2] == 0;
        }
        for (uint32_t x : {240u, 1679u}) {
            const uint8_t* p = wide.at(x, y);
            ++edgePixels;
            blackEdgePixels += p[0] == 0 && p[1] == 0 && p[2] == 0;
        }
        for (uint32_t x = 240; x < 1680; ++x) {
            const uint8_t* p = wide.at(x, y);
            white += p[0] > 225 && p[1] > 225 && p[2] > 225;
        }
    }
    EXPECT_EQ(blackBarPixels, barPixels);
    EXPECT_EQ(blackEdgePixels, 0u);
    // The credits, scaled up with the rest: the same share of the picture as
    // at the mode's own size.
    const Picture native = snapshot("5", {"--mode", "2"});
    size_t nativeWhite = 0;
    for (size_t i = 0; i + 2 < native.rgb.size(); i += 3) {
        nativeWhite += native.rgb[i] > 225 && native.rgb[i + 1] > 225 && native.rgb[i + 2] > 225;
    }
    const double share = double(white) / (1440.0 * 1080.0);
    const double nativeShare = double(nativeWhite) / (1024.0 * 768.0);
    EXPECT_GT(nativeShare, 0.01);
    EXPECT_NEAR(share, nativeShare, nativeShare * 0.1);
}

TEST_F(FrameSnapshotTest, WithoutADisplayThePlayCommandSaysSoInOneLine) {
    ChildOptions options;
    options.args = {MORROWFADE_EXE, "--no-sound"};
    options.workingDirectory = dir.path();
    options.environment = {"DISPLAY=", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER="};
    ChildProcess child(options);
    EXPECT_EQ(child.waitForExit(30), 2);
    const std::string& text = child.standardError();
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
    EXPECT_NE(text.find("--frame"), std::string::npos) << text;
}

TEST_F(FrameSnapshotTest, UnwritableOutputFails) {
    ChildOptions options;
    options.args = {MORROWFADE_EXE, "--frame", "1", "-o", dir.path() + "/missing/dir/frame.png"};
    options.workingDirectory = dir.path();
    options.environment = {"DISPLAY="};
    ChildProcess child(options);
    EXPECT_EQ(child.waitForExit(60), 1);
    EXPECT_NE(child.standardError().find("cannot write"), std::string::npos);
}

// The pictures at the moments the show is known by. A 640 x 480 frame shows
// the top 768 rows of each 1024 x 1024 slide: bitmap row r lands on frame
// row r x 480 / 768.
class ShowPicturesTest : public FrameSnapshotTest {
protected:
    static int frameRow(int bitmapRow) { return bitmapRow * 480 / 768; }

    static bool isWhite(const uint8_t* p) { return p[0] >= 250 && p[1] >= 250 && p[2] >= 250; }

    // White pixels whose row lies in [fromRow, toRow).
    static size_t whiteInRows(const Picture& frame, int fromRow, int toRow) {
        size_t count = 0;
        for (int y = std::max(fromRow, 0); y < std::min(toRow, int(frame.height)); ++y) {
            for (uint32_t x = 0; x < frame.width; ++x) count += isWhite(frame.at(x, uint32_t(y)));
        }
        return count;
    }

    // Mean of a channel over a rectangle of the frame.
    static double mean(const Picture& frame, int x0, int y0, int x1, int y1, int channel) {
        double sum = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) sum += frame.at(uint32_t(x), uint32_t(y))[channel];
        return sum / double((x1 - x0) * (y1 - y0));
    }

    // The same rectangle of the embedded photograph as the frame shows it.
    double photoMean(int x0, int y0, int x1, int y1, int channel) {
        if (!photo.width) loadPhoto();
        double sum = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                const uint32_t px = uint32_t(x * 1024 / 640);
                const uint32_t py = uint32_t(y * 768 / 480);
                sum += photo.rgb[(size_t(py) * 1024 + px) * 3 + size_t(channel)];
            }
        }
        return sum / double((x1 - x0) * (y1 - y0));
    }

    void loadPhoto() {
        const std::string bytes = readBytes(MORROWFADE_BACKGROUND_JPEG);
        visuals::DecodedPicture decoded;
        ASSERT_TRUE(visuals::decodePictureBottomUp(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
                                                   1024, 1024, 3, decoded));
        // Back to top-down, as the frame is.
        photo.width = photo.height = 1024;
        photo.rgb.resize(size_t(1024) * 1024 * 3);
        for (size_t row = 0; row < 1024; ++row) {
            std::copy_n(decoded.pixels + (1023 - row) * 3072, 3072, photo.rgb.data() + row * 3072);
        }
        platform::shellFree(decoded.pixels);
    }

    Picture photo;
};

// Upright slides: the credits' first line near the top, the fourth in the
// lower middle, nothing in the rows a flipped texture would fill.
TEST_F(ShowPicturesTest, CreditsAtFiveSecondsUprightOverTheBackdrop) {
    const Picture frame = snapshot("5");
    ASSERT_EQ(frame.height, 480u);
    EXPECT_EQ(whiteInRows(frame, 0, frameRow(120)), 0u);
    EXPECT_GT(whiteInRows(frame, frameRow(120), frameRow(250)), 2000u) << "Corvane,";
    EXPECT_GT(whiteInRows(frame, frameRow(510), frameRow(640)), 2000u) << "Mossrin and Tarnwick";
    EXPECT_EQ(whiteInRows(frame, frameRow(660), 480), 0u);
    // No picture yet: the lower right is the backdrop, at most darkened by a streak.
    for (int y = 440; y < 480; ++y)
        for (int x = 560; x < 640; ++x) EXPECT_LE(frame.at(uint32_t(x), uint32_t(y))[2], clearColour[2]);
}

// 10 s lies 2.5 s into the 3.5 s fade-in of "presents": alpha 5/7.
TEST_F(ShowPicturesTest, PresentsFadingInAtTenSeconds) {
    const Picture frame = snapshot("10");
    uint8_t brightest = 0;
    for (uint8_t v : frame.rgb) brightest = std::max(brightest, v);
    EXPECT_NEAR(brightest, 255 * 5 / 7.0 + clearColour[2] * 2 / 7.0, 4);
    int top = 480, bottom = -1;
    for (uint32_t y = 0; y < frame.height; ++y)
        for (uint32_t x = 0; x < frame.width; ++x)
            if (frame.at(x, y)[2] > 120) {
                top = std::min(top, int(y));
                bottom = std::max(bottom, int(y));
            }
    EXPECT_GE(top, frameRow(290));
    EXPECT_LT(bottom, frameRow(290 + 160));
}

TEST_F(ShowPicturesTest, TitleLinesAtTheirPlacesAtSixteenSeconds) {
    const Picture frame = snapshot("16");
    EXPECT_EQ(whiteInRows(frame, 0, frameRow(240)), 0u);
    EXPECT_GT(whiteInRows(frame, frameRow(240), frameRow(370)), 2000u) << "Sad Amberly demo";
    EXPECT_GT(whiteInRows(frame, frameRow(370), frameRow(500)), 2000u) << "Morrowfade";
    EXPECT_EQ(whiteInRows(frame, frameRow(500), 480), 0u);
}

// The photograph upright and unfaded, the glow lifting the lower left, the
// first stanza in white.
TEST_F(ShowPicturesTest, PictureSpritesAndFirstStanzaAtThirtySeconds) {
    const Picture frame = snapshot("30");
    // Evening sky above (blue over red), the sunset's glow at the horizon.
    EXPECT_GT(mean(frame, 0, 0, 640, 20, 2), mean(frame, 0, 0, 640, 20, 0));
    EXPECT_GT(mean(frame, 300, 260, 560, 285, 0), mean(frame, 300, 260, 560, 285, 2) + 30);
    // Away from the sprites and the text the frame is the photograph.
    for (int c = 0; c < 3; ++c) {
        EXPECT_NEAR(mean(frame, 560, 300, 630, 340, c), photoMean(560, 300, 630, 340, c), 8) << "channel " << c;
    }
    // In the lower left the glow lifts it.
    EXPECT_GT(mean(frame, 10, 400, 110, 470, 1), photoMean(10, 400, 110, 470, 1) + 20);
    EXPECT_GT(whiteInRows(frame, 0, 240), 2000u);
}

// 84 s is two thirds into the last fade: picture, sprites and the fifth
// stanza share alpha 1/3.
TEST_F(ShowPicturesTest, EverythingFadingAtEightyFourSeconds) {
    const Picture frame = snapshot("84");
    for (int c = 0; c < 3; ++c) {
        EXPECT_NEAR(mean(frame, 560, 300, 630, 340, c),
                    photoMean(560, 300, 630, 340, c) / 3 + clearColour[c] * 2 / 3.0, 8) << "channel " << c;
    }
    uint8_t brightest = 0;
    for (uint8_t v : frame.rgb) brightest = std::max(brightest, v);
    EXPECT_LT(brightest, 200) << "nothing is drawn at full strength";
    EXPECT_GT(brightest, 100) << "the stanza is still there";
}

TEST_F(ShowPicturesTest, ClosingSlideAtEightyEightSeconds) {
    const Picture frame = snapshot("88");
    EXPECT_EQ(whiteInRows(frame, 0, frameRow(260)), 0u);
    EXPECT_GT(whiteInRows(frame, frameRow(260), frameRow(380)), 1000u);
    EXPECT_GT(whiteInRows(frame, frameRow(380), frameRow(500)), 1500u);
    EXPECT_EQ(whiteInRows(frame, frameRow(500), 480), 0u);
    for (int y = 440; y < 480; ++y)
        for (int x = 0; x < 640; ++x) EXPECT_LE(frame.at(uint32_t(x), uint32_t(y))[2], clearColour[2]);
}

}  // namespace
