// The command line: settings that stand in for the dialog, the snapshot, and
// what is refused.
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using app::CommandLine;

CommandLine parse(std::vector<const char*> args) {
    args.insert(args.begin(), "morrowfade");
    return app::parseCommandLine(int(args.size()), args.data());
}

TEST(CommandLineTest, SettingsOptions) {
    const struct {
        std::vector<const char*> args;
        int32_t modeIndex;
        bool fullscreen;
        bool soundEnabled;
    } cases[] = {
        {{"--mode", "2"}, 2, false, true},
        {{"--mode", "1152x864"}, 3, false, true},
        {{"--mode", "4", "--fullscreen", "--no-sound"}, 4, true, false},
        {{"--fullscreen", "--windowed"}, 0, false, true},  // the last one given wins
        {{"--no-sound", "--sound"}, 0, false, true},
        {{"--no-sound"}, 0, false, false},
    };
    for (const auto& c : cases) {
        const CommandLine line = parse(c.args);
        ASSERT_TRUE(line.valid) << line.error;
        EXPECT_TRUE(line.skipsDialog());
        app::StartupSettings settings;
        line.applyTo(settings);
        EXPECT_EQ(settings.modeIndex, c.modeIndex) << c.args[0];
        EXPECT_EQ(settings.fullscreen, c.fullscreen) << c.args[0];
        EXPECT_EQ(settings.soundEnabled, c.soundEnabled) << c.args[0];
    }
}

TEST(CommandLineTest, NoOptionsKeepsTheDialog) {
    const CommandLine line = parse({});
    EXPECT_TRUE(line.valid);
    EXPECT_FALSE(line.skipsDialog());
    EXPECT_FALSE(line.help);
    EXPECT_FALSE(line.frameSnapshot);
}

TEST(CommandLineTest, DialogOptionKeepsTheDialogWithSettings) {
    const CommandLine line = parse({"--mode", "3", "--dialog", "--no-sound"});
    ASSERT_TRUE(line.valid) << line.error;
    EXPECT_FALSE(line.skipsDialog());
    app::StartupSettings settings;
    line.applyTo(settings);
    EXPECT_EQ(settings.modeIndex, 3);
    EXPECT_FALSE(settings.soundEnabled);
}

TEST(CommandLineTest, FrameSnapshot) {
    const CommandLine line = parse({"--frame", "5.25", "-o", "out.png", "--mode", "1"});
    ASSERT_TRUE(line.valid) << line.error;
    EXPECT_TRUE(line.frameSnapshot);
    EXPECT_EQ(line.frameSeconds, 5.25f);
    EXPECT_EQ(line.outputPath, "out.png");
    EXPECT_TRUE(line.skipsDialog());
}

TEST(CommandLineTest, Capture) {
    const CommandLine line = parse({"--capture", "show.mp4", "--fps", "30", "--seconds", "2.5", "--no-sound"});
    ASSERT_TRUE(line.valid) << line.error;
    EXPECT_TRUE(line.capture);
    EXPECT_EQ(line.capturePath, "show.mp4");
    EXPECT_EQ(line.framesPerSecond, 30);
    EXPECT_EQ(line.captureSeconds, 2.5f);
    EXPECT_EQ(line.soundEnabled, false);
    EXPECT_TRUE(line.skipsDialog());

    const CommandLine plain = parse({"--capture", "show.webm"});
    ASSERT_TRUE(plain.valid) << plain.error;
    EXPECT_FALSE(plain.framesPerSecond);
    EXPECT_FALSE(plain.captureSeconds);

    const CommandLine frame = parse({"--frame", "3", "-o", "x.png", "--fps", "24"});
    ASSERT_TRUE(frame.valid) << frame.error;
    EXPECT_EQ(frame.framesPerSecond, 24);
    EXPECT_EQ(frame.outputWidth, 0);

    const CommandLine hd = parse({"--capture", "show.mp4", "--size", "1920x1080"});
    ASSERT_TRUE(hd.valid) << hd.error;
    EXPECT_EQ(hd.outputWidth, 1920);
    EXPECT_EQ(hd.outputHeight, 1080);
}

TEST(CommandLineTest, RefusedWithAReason) {
    const std::vector<const char*> refused[] = {
        {"--mode"},
        {"--mode", "5"},
        {"--mode", "-1"},
        {"--mode", "800x601"},
        {"--mode", "01"},
        {"--frame", "5"},              // no output file
        {"--frame", "-1", "-o", "x.png"},
        {"--frame", "nan", "-o", "x.png"},
        {"--frame", "5s", "-o", "x.png"},
        {"--frame"},
        {"-o", "x.png"},               // an output without a frame
        {"-o"},
        {"--capture"},
        {"--capture", ""},
        {"--capture", "x.mp4", "--fps", "0"},
        {"--capture", "x.mp4", "--fps", "241"},
        {"--capture", "x.mp4", "--fps", "29.97"},
        {"--capture", "x.mp4", "--fps"},
        {"--capture", "x.mp4", "--seconds", "0"},
        {"--capture", "x.mp4", "--seconds", "-2"},
        {"--capture", "x.mp4", "-o", "y.png"},
        {"--capture", "x.mp4", "--frame", "3"},
        {"--fps", "30"},                  // neither a capture nor a frame
        {"--seconds", "3"},
        {"--frame", "3", "-o", "x.png", "--seconds", "3"},
        {"--capture", "x.mp4", "--size", "1921x1080"},  // odd: the encoder halves both sides
        {"--capture", "x.mp4", "--size", "62x62"},
        {"--capture", "x.mp4", "--size", "7682x4320"},
        {"--capture", "x.mp4", "--size", "1920x1080x2"},
        {"--capture", "x.mp4", "--size", "1920"},
        {"--capture", "x.mp4", "--size"},
        {"--size", "1920x1080"},           // neither a capture nor a frame
        {"--full-screen"},
        {"show"},
    };
    for (const auto& args : refused) {
        const CommandLine line = parse(args);
        EXPECT_FALSE(line.valid) << args[0];
        EXPECT_FALSE(line.error.empty()) << args[0];
    }
}

TEST(CommandLineTest, HelpListsEveryOption) {
    EXPECT_TRUE(parse({"--help"}).help);
    EXPECT_TRUE(parse({"--version"}).version);
    for (const char* option : {"--mode", "--windowed", "--fullscreen", "--sound", "--no-sound", "--frame", "--capture", "--fps", "--seconds", "--size", "--version", "--help"}) {
        EXPECT_NE(std::string(app::usageText).find(option), std::string::npos) << option;
    }
}

}  // namespace
