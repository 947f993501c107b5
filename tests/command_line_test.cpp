// The command line: settings that stand in for the dialog, the snapshot, and
// what is refused.
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using app::CommandLine;

// The program name is put in front so the vector has the same shape as argv, where options start
// at index 1. `args` is taken by value, so the insert never changes the caller's list.
CommandLine parse(std::vector<const char*> args) {
    args.insert(args.begin(), "morrowfade");
    // The size is narrowed to int to match main's argc; `args.data()` passes the array of C
    // strings that the parser reads as argv.
    return app::parseCommandLine(int(args.size()), args.data());
}

// Each case checks two things: that any settings option makes skipsDialog true, and what applyTo
// writes into a fresh StartupSettings. The case "1152x864" expects index 3, so a mode can be named
// by its resolution as well as by its index. Cases without --mode expect index 0.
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
        // ASSERT ends the test at the first refused case. The parser's error is streamed so that
        // the failure shows the reason.
        ASSERT_TRUE(line.valid) << line.error;
        EXPECT_TRUE(line.skipsDialog());
        app::StartupSettings settings;
        line.applyTo(settings);
        // The first argument is streamed to tell cases apart. Cases that begin with the same
        // option differ only in their expected values.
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

// --dialog keeps the dialog even beside other options. Mode 3 and no sound are still parsed, and
// applyTo still writes them.
TEST(CommandLineTest, DialogOptionKeepsTheDialogWithSettings) {
    const CommandLine line = parse({"--mode", "3", "--dialog", "--no-sound"});
    ASSERT_TRUE(line.valid) << line.error;
    EXPECT_FALSE(line.skipsDialog());
    app::StartupSettings settings;
    line.applyTo(settings);
    EXPECT_EQ(settings.modeIndex, 3);
    EXPECT_FALSE(settings.soundEnabled);
}

// 5.25 is exact in float, so EXPECT_EQ on the parsed time can compare it exactly. --mode may go
// with --frame.
TEST(CommandLineTest, FrameSnapshot) {
    const CommandLine line = parse({"--frame", "5.25", "-o", "out.png", "--mode", "1"});
    ASSERT_TRUE(line.valid) << line.error;
    EXPECT_TRUE(line.frameSnapshot);
    EXPECT_EQ(line.frameSeconds, 5.25f);
    EXPECT_EQ(line.outputPath, "out.png");
    EXPECT_TRUE(line.skipsDialog());
}

// 2.5 and 30 are exact, so equality holds. --no-sound is read into the line's own soundEnabled
// here, not only through applyTo.
TEST(CommandLineTest, Capture) {
    const CommandLine line = parse({"--capture", "show.mp4", "--fps", "30", "--seconds", "2.5", "--no-sound"});
    ASSERT_TRUE(line.valid) << line.error;
    EXPECT_TRUE(line.capture);
    EXPECT_EQ(line.capturePath, "show.mp4");
    EXPECT_EQ(line.framesPerSecond, 30);
    EXPECT_EQ(line.captureSeconds, 2.5f);
    EXPECT_EQ(line.soundEnabled, false);
    EXPECT_TRUE(line.skipsDialog());

    // Without --fps or --seconds, both values stay zero, which EXPECT_FALSE checks.
    const CommandLine plain = parse({"--capture", "show.webm"});
    ASSERT_TRUE(plain.valid) << plain.error;
    EXPECT_FALSE(plain.framesPerSecond);
    EXPECT_FALSE(plain.captureSeconds);

    // --fps is accepted with --frame as well as with --capture. outputWidth stays 0 when --size is
    // not given.
    const CommandLine frame = parse({"--frame", "3", "-o", "x.png", "--fps", "24"});
    ASSERT_TRUE(frame.valid) << frame.error;
    EXPECT_EQ(frame.framesPerSecond, 24);
    EXPECT_EQ(frame.outputWidth, 0);

    const CommandLine hd = parse({"--capture", "show.mp4", "--size", "1920x1080"});
    ASSERT_TRUE(hd.valid) << hd.error;
    EXPECT_EQ(hd.outputWidth, 1920);
    EXPECT_EQ(hd.outputHeight, 1080);
}

// Each entry gives only a piece of the expected message, found with find. Each line must also come
// out invalid.
TEST(CommandLineTest, RefusedWithItsTrueReason) {
    const struct {
        std::vector<const char*> args;
        const char* reason;  // a part of the message
    } refused[] = {
        {{"--mode"}, "--mode needs a mode"},
        {{"--mode", "5"}, "unknown mode \"5\""},
        {{"--mode", "-1"}, "unknown mode"},
        {{"--mode", "800x601"}, "unknown mode"},
        {{"--mode", "01"}, "unknown mode"},
        {{"--frame", "5"}, "--frame needs -o FILE.png"},
        {{"--frame", "-1", "-o", "x.png"}, "--frame -1: the show time is 0 or more"},
        {{"--frame", "nan", "-o", "x.png"}, "--frame needs a show time in seconds"},
        {{"--frame", "5s", "-o", "x.png"}, "--frame needs a show time in seconds"},
        {{"--frame"}, "--frame needs a show time in seconds"},
        // The show ends at 94 s: later frames are black.
        {{"--frame", "94", "-o", "x.png"}, "--frame 94: the show ends at 94 s"},
        {{"--frame", "200", "-o", "x.png"}, "--frame 200: the show ends at 94 s"},
        {{"--frame", "1e7", "-o", "x.png"}, "--frame 1e7: the show ends at 94 s"},
        {{"--frame", "inf", "-o", "x.png"}, "the show ends at 94 s"},
        {{"-o", "x.png"}, "-o is only for --frame"},
        {{"-o"}, "-o needs a file name"},
        {{"--capture"}, "--capture needs a file name"},
        {{"--capture", ""}, "--capture needs a file name"},
        {{"--capture", "x.mp4", "--fps", "0"}, "--fps needs a whole number of frames a second, 1 to 240"},
        {{"--capture", "x.mp4", "--fps", "241"}, "1 to 240"},
        {{"--capture", "x.mp4", "--fps", "29.97"}, "1 to 240"},
        {{"--capture", "x.mp4", "--fps"}, "1 to 240"},
        {{"--capture", "x.mp4", "--seconds", "0"}, "--seconds 0: the time must be above 0"},
        {{"--capture", "x.mp4", "--seconds", "-2"}, "--seconds -2: the time must be above 0"},
        {{"--capture", "x.mp4", "--seconds", "1e12"}, "--seconds 1e12: the show lasts 94 s"},
        {{"--capture", "x.mp4", "--seconds", "94.5"}, "the show lasts 94 s"},
        {{"--capture", "x.mp4", "--seconds", "ten"}, "--seconds needs a number of seconds"},
        {{"--capture", "x.mp4", "-o", "y.png"}, "-o is only for --frame"},
        {{"--capture", "x.mp4", "--frame", "3"}, "one or the other"},
        {{"--fps", "30"}, "--fps is only for --capture and --frame"},
        {{"--seconds", "3"}, "--seconds is only for --capture"},
        {{"--frame", "3", "-o", "x.png", "--seconds", "3"}, "--seconds is only for --capture"},
        {{"--capture", "x.mp4", "--size", "1921x1080"}, "1921 is odd"},  // the encoder halves both sides
        {{"--capture", "x.mp4", "--size", "62x62"}, "62 is outside 64 to 7680"},
        {{"--capture", "x.mp4", "--size", "7682x4320"}, "7682 is outside 64 to 7680"},
        // 2^32 + 64 would wrap round to 64 in 32 bits.
        {{"--capture", "x.mp4", "--size", "4294967360x64"}, "4294967360 is outside 64 to 7680"},
        {{"--capture", "x.mp4", "--size", "640x18446744073709551680"}, "18446744073709551680 is outside"},
        {{"--capture", "x.mp4", "--size", "-640x480"}, "--size needs WIDTHxHEIGHT"},
        {{"--capture", "x.mp4", "--size", "1920x1080x2"}, "--size needs WIDTHxHEIGHT"},
        {{"--capture", "x.mp4", "--size", "1920"}, "--size needs WIDTHxHEIGHT"},
        {{"--capture", "x.mp4", "--size"}, "--size needs WIDTHxHEIGHT"},
        {{"--size", "1920x1080"}, "--size is only for --capture and --frame"},
        // Each value option once: the last would silently win.
        {{"--capture", "a.mp4", "--capture", "b.mp4"}, "--capture is given twice"},
        {{"--frame", "3", "-o", "a.png", "-o", "b.png"}, "-o is given twice"},
        {{"--frame", "3", "-o", "a.png", "--output", "b.png"}, "--output is given twice"},
        {{"--frame", "3", "--frame", "4", "-o", "a.png"}, "--frame is given twice"},
        {{"--mode", "1", "--mode", "1"}, "--mode is given twice"},
        {{"--capture", "a.mp4", "--fps", "30", "--fps", "60"}, "--fps is given twice"},
        {{"--capture", "a.mp4", "--seconds", "3", "--seconds", "3"}, "--seconds is given twice"},
        {{"--capture", "a.mp4", "--size", "640x480", "--size", "640x480"}, "--size is given twice"},
        // --frame writes PNG: a name saying another format would lie.
        {{"--frame", "3", "-o", "x.jpg"}, "-o x.jpg: --frame writes PNG"},
        {{"--frame", "3", "-o", "x.png.webm"}, "--frame writes PNG"},
        {{"--full-screen"}, "unknown option \"--full-screen\""},
        {{"show"}, "unknown option \"show\""},
    };
    for (const auto& c : refused) {
        const CommandLine line = parse(c.args);
        EXPECT_FALSE(line.valid) << c.reason;
        // find returns npos when the piece is absent. The failure then prints both the wanted text
        // and the actual error.
        EXPECT_NE(line.error.find(c.reason), std::string::npos) << "wanted \"" << c.reason << "\", got \"" << line.error << "\"";
    }
}

// Edges that pass: time 0 is accepted although negative times are refused, and 93.99 is accepted
// although 94 is refused. The upper-case ".PNG" passes the PNG check. Names without an extension
// pass. "0064" with leading zeros is a valid --size, although "01" is refused as a --mode.
TEST(CommandLineTest, AcceptedAtTheEdges) {
    const struct {
        std::vector<const char*> args;
        float frameSeconds;
        int32_t width;
    } accepted[] = {
        {{"--frame", "0", "-o", "x.png"}, 0.0f, 0},
        {{"--frame", "93.99", "-o", "x.PNG"}, 93.99f, 0},
        {{"--frame", "3", "-o", "/dev/stdout"}, 3.0f, 0},  // no extension says no other format
        {{"--frame", "3", "-o", "frame"}, 3.0f, 0},
        {{"--frame", "3", "-o", "x.png", "--size", "0064x7680"}, 3.0f, 64},
        {{"--frame", "3", "-o", "x.png", "--fullscreen", "--windowed"}, 3.0f, 0},  // switches may repeat
    };
    for (const auto& c : accepted) {
        const CommandLine line = parse(c.args);
        ASSERT_TRUE(line.valid) << line.error;
        // Every case starts with --frame, so args[1], the time text, names the case.
        EXPECT_EQ(line.frameSeconds, c.frameSeconds) << c.args[1];
        EXPECT_EQ(line.outputWidth, c.width) << c.args[1];
    }
    // A capture of --seconds 94 is accepted, although --frame 94 and --seconds 94.5 are refused. A
    // capture may therefore last the show's whole 94 s.
    const CommandLine whole = parse({"--capture", "x.mp4", "--seconds", "94"});
    ASSERT_TRUE(whole.valid) << whole.error;
    EXPECT_EQ(whole.captureSeconds, 94.0f);
}

// Beyond the two flags, usageText must contain each option name as a substring.
TEST(CommandLineTest, HelpListsEveryOption) {
    EXPECT_TRUE(parse({"--help"}).help);
    EXPECT_TRUE(parse({"--version"}).version);
    for (const char* option : {"--mode", "--windowed", "--fullscreen", "--sound", "--no-sound", "--frame", "--capture", "--fps", "--seconds", "--size", "--version", "--help"}) {
        EXPECT_NE(std::string(app::usageText).find(option), std::string::npos) << option;
    }
}

}  // namespace
