// Frame snapshots rendered without a display: what the show draws at chosen
// moments, the file's determinism, and the refusal to play without a display.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/picture.h"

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

}  // namespace
