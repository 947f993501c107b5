// The capture: short captures checked with ffprobe, the sound against xmtool's
// render of the same module, the PNG frames against single-frame snapshots,
// the music stop, and the refusals that leave no file behind.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/picture.h"

namespace {

using testsupport::ChildOptions;
using testsupport::ChildProcess;
using testsupport::readBytes;
using testsupport::readPng;

constexpr int wavHeaderBytes = 44;
constexpr int bytesPerAudioFrame = 4;
constexpr int mixRate = 44100;

// ffprobe's key=value lines for one stream, e.g. codec_name, width, nb_frames.
std::map<std::string, std::string> probeStream(const std::string& file, const std::string& stream) {
    const std::string command = "ffprobe -v error -count_frames -select_streams " + stream +
                                " -show_entries stream=codec_name,width,height,nb_read_frames,duration,"
                                "sample_rate,channels -of default=noprint_wrappers=1 '" + file + "'";
    std::map<std::string, std::string> fields;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return fields;
    char line[256];
    while (std::fgets(line, sizeof line, pipe) != nullptr) {
        std::string text(line);
        if (!text.empty() && text.back() == '\n') text.pop_back();
        const size_t equals = text.find('=');
        if (equals != std::string::npos) fields[text.substr(0, equals)] = text.substr(equals + 1);
    }
    pclose(pipe);
    return fields;
}

class CaptureTest : public ::testing::Test {
protected:
    void SetUp() override { testsupport::prepareShowDirectory(dir.path(), MORROWFADE_EXE); }

    // Runs the program (or xmtool) to its end; returns the exit code.
    int run(std::vector<std::string> args, std::vector<std::string> environment = {}) {
        ChildOptions options;
        options.args = std::move(args);
        options.workingDirectory = dir.path();
        options.environment = {"DISPLAY="};
        options.environment.insert(options.environment.end(), environment.begin(), environment.end());
        ChildProcess child(options);
        const int exitCode = child.waitForExit(120);
        errors = child.standardError();
        return exitCode;
    }

    int capture(const std::string& output, std::vector<std::string> extra) {
        std::vector<std::string> args = {MORROWFADE_EXE, "--capture", output};
        args.insert(args.end(), extra.begin(), extra.end());
        return run(args);
    }

    // xmtool's render of the embedded module as the show plays it: the WAV
    // file's bytes.
    std::string renderedMusic(const std::string& seconds) {
        const std::string file = dir.path() + "/xmtool-" + seconds + ".wav";
        EXPECT_EQ(run({MORROWFADE_XMTOOL, "render", "-o", file, "--seconds", seconds, "--profile", "show"}), 0)
            << errors;
        return readBytes(file);
    }

    std::string path(const std::string& name) const { return dir.path() + "/" + name; }

    testsupport::TemporaryDirectory dir;
    std::string errors;
};

TEST_F(CaptureTest, ShortVideoHasItsFramesSizeAndSound) {
    const struct {
        const char* file;
        const char* videoCodec;
        const char* audioCodec;
    } cases[] = {
        {"show.mp4", "h264", "aac"},
        {"show.webm", "vp9", "opus"},
    };
    for (const auto& c : cases) {
        const std::string file = path(c.file);
        ASSERT_EQ(capture(file, {"--seconds", "2", "--fps", "5", "--mode", "0"}), 0) << errors;
        // Not a terminal: a line at every tenth of the way, then the summary.
        EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 11) << errors;
        EXPECT_NE(errors.find("capturing:  10%, 0.2 s of 2.0 s"), std::string::npos) << errors;
        EXPECT_NE(errors.find("capturing: 100%, 2.0 s of 2.0 s\n"), std::string::npos) << errors;
        EXPECT_NE(errors.find("real time"), std::string::npos) << errors;

        auto video = probeStream(file, "v");
        EXPECT_EQ(video["codec_name"], c.videoCodec);
        EXPECT_EQ(video["width"], "640");
        EXPECT_EQ(video["height"], "480");
        EXPECT_EQ(video["nb_read_frames"], "10") << c.file;
        auto audio = probeStream(file, "a");
        EXPECT_EQ(audio["codec_name"], c.audioCodec);
        EXPECT_EQ(audio["channels"], "2");
        // The container's audio duration includes the encoder's priming.
        if (audio["duration"] != "N/A") {
            EXPECT_NEAR(std::stod(audio["duration"]), 2.0, 0.05) << c.file;
        }
        if (video["duration"] != "N/A") {
            EXPECT_NEAR(std::stod(video["duration"]), 2.0, 0.01) << c.file;
        }
    }
}

TEST_F(CaptureTest, WithoutSoundTheVideoHasNoAudioStream) {
    const std::string file = path("silent.mp4");
    ASSERT_EQ(capture(file, {"--seconds", "1", "--fps", "4", "--mode", "0", "--no-sound"}), 0) << errors;
    EXPECT_EQ(probeStream(file, "v")["nb_read_frames"], "4");
    EXPECT_TRUE(probeStream(file, "a").empty());
}

// The sound is the player's own output, sample for sample, from show time 0;
// 8 frames a second do not divide the mix rate into whole frames of sound.
TEST_F(CaptureTest, SoundEqualsTheRenderOfTheSameSpan) {
    ASSERT_EQ(capture(path("sound.wav"), {"--seconds", "3", "--fps", "8"}), 0) << errors;
    const std::string expected = renderedMusic("3");
    ASSERT_EQ(expected.size(), size_t(wavHeaderBytes + 3 * mixRate * bytesPerAudioFrame));
    EXPECT_TRUE(readBytes(path("sound.wav")) == expected);
}

// A directory gets numbered PNGs that are exactly the frames --frame renders for
// the same capture rate, streaks included, and the sound as a WAV: the dark
// slides at 640 x 480, and at 1024 x 768 (where the full-screen textures are
// sampled nearest) the picture and the sprites fading in.
TEST_F(CaptureTest, DirectoryFramesEqualSnapshotsAtTheSameTimes) {
    struct Moment {
        int frame;
        const char* seconds;
    };
    const struct {
        const char* mode;
        const char* seconds;
        const char* fps;
        uint32_t width;
        uint32_t height;
        std::vector<Moment> moments;
    } captures[] = {
        {"0", "3", "4", 640, 480, {{0, "0"}, {5, "1.25"}, {11, "2.75"}}},  // 2.75 s: the credits fading in
        {"2", "20.5", "2", 1024, 768, {{39, "19.5"}, {40, "20"}}},
    };
    for (const auto& c : captures) {
        const std::string frames = path(std::string("frames-") + c.mode);
        ASSERT_EQ(capture(frames, {"--seconds", c.seconds, "--fps", c.fps, "--mode", c.mode}), 0) << errors;
        size_t pngs = 0;
        for (const auto& entry : std::filesystem::directory_iterator(frames)) {
            pngs += entry.path().extension() == ".png";
        }
        EXPECT_EQ(pngs, size_t(std::stod(c.seconds) * std::stoi(c.fps)));
        EXPECT_TRUE(readBytes(frames + "/sound.wav") == renderedMusic(c.seconds));

        for (const Moment& m : c.moments) {
            char name[32];
            std::snprintf(name, sizeof name, "/frame-%05d.png", m.frame);
            const testsupport::Picture captured = readPng(frames + name);
            const std::string snapshotFile = path(std::string("snapshot-") + m.seconds + ".png");
            ASSERT_EQ(run({MORROWFADE_EXE, "--frame", m.seconds, "--fps", c.fps, "--mode", c.mode, "-o", snapshotFile}),
                      0)
                << errors;
            const testsupport::Picture snapshot = readPng(snapshotFile);
            ASSERT_EQ(captured.width, c.width) << name;
            ASSERT_EQ(captured.height, c.height) << name;
            EXPECT_TRUE(captured.rgb == snapshot.rgb) << c.mode << name;
        }
        // Each frame's streaks are new: neighbours differ.
        EXPECT_FALSE(readPng(frames + "/frame-00001.png").rgb == readPng(frames + "/frame-00002.png").rgb);
    }
}

// Frames of another size than the mode's: the video has that size, and the PNG
// form equals the snapshot of the same size at the same moment.
TEST_F(CaptureTest, AnotherSizeGivesFramesOfThatSize) {
    const std::vector<std::string> wide = {"--seconds", "0.5", "--fps", "4", "--mode", "0", "--size", "640x360",
                                           "--no-sound"};
    ASSERT_EQ(capture(path("wide.mp4"), wide), 0) << errors;
    auto video = probeStream(path("wide.mp4"), "v");
    EXPECT_EQ(video["width"], "640");
    EXPECT_EQ(video["height"], "360");

    ASSERT_EQ(capture(path("wide"), wide), 0) << errors;
    ASSERT_EQ(run({MORROWFADE_EXE, "--frame", "0.25", "--fps", "4", "--mode", "0", "--size", "640x360", "-o",
                   path("wide-snapshot.png")}),
              0)
        << errors;
    const testsupport::Picture captured = readPng(path("wide") + "/frame-00001.png");
    EXPECT_EQ(captured.width, 640u);
    EXPECT_EQ(captured.height, 360u);
    EXPECT_TRUE(captured.rgb == readPng(path("wide-snapshot.png")).rgb);
}

// The whole programme's sound: the music until the frame that stops it at
// 84.5 s, then silence to 94 s.
TEST_F(CaptureTest, MusicStopsWithTheScheduleAndTheSoundRunsToTheEnd) {
    ASSERT_EQ(capture(path("show.wav"), {"--fps", "20"}), 0) << errors;
    const std::string sound = readBytes(path("show.wav"));
    ASSERT_EQ(sound.size(), size_t(wavHeaderBytes + 94 * mixRate * bytesPerAudioFrame));
    const std::string music = renderedMusic("84.5");
    EXPECT_TRUE(sound.compare(wavHeaderBytes, music.size() - wavHeaderBytes, music, wavHeaderBytes) == 0);
    // The frame at 84.5 s stops it, give or take the float show time's last bit.
    const size_t stopByte = wavHeaderBytes + size_t(84.55 * mixRate) * bytesPerAudioFrame;
    EXPECT_EQ(sound.find_first_not_of('\0', stopByte), std::string::npos);
}

bool leftoversIn(const std::string& directory) {
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
        if (entry.path().filename().string().find(".part") != std::string::npos) return true;
    }
    return false;
}

// A capture replaces nothing of the user's until it is complete: a failed one
// leaves an existing file as it was, a directory's other files are never
// touched, and what the capture had begun is removed.
TEST_F(CaptureTest, AFailedCaptureKeepsTheUsersFiles) {
    const std::string precious = "the user's own bytes";
    const auto keep = [&](const std::string& name) {
        std::FILE* file = std::fopen(path(name).c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fputs(precious.c_str(), file);
        std::fclose(file);
    };
    keep("show.mp4");
    EXPECT_EQ(run({MORROWFADE_EXE, "--capture", path("show.mp4"), "--seconds", "1"}, {"PATH=/nonexistent"}), 1);
    EXPECT_EQ(readBytes(path("show.mp4")), precious);
    keep("show.wav");
    EXPECT_EQ(run({MORROWFADE_EXE, "--capture", path("show.wav"), "--no-sound"}), 1);
    EXPECT_EQ(readBytes(path("show.wav")), precious);
    keep("frames");  // a file where the frames' directory would go
    EXPECT_EQ(capture(path("frames"), {"--seconds", "0.5", "--fps", "4", "--mode", "0"}), 1);
    EXPECT_EQ(readBytes(path("frames")), precious);
    EXPECT_FALSE(leftoversIn(dir.path()));

    std::filesystem::create_directory(path("shots"));
    keep("shots/notes.txt");
    keep("shots/frame-00000.png");
    ASSERT_EQ(capture(path("shots"), {"--seconds", "0.5", "--fps", "4", "--mode", "0"}), 0) << errors;
    EXPECT_EQ(readBytes(path("shots/notes.txt")), precious) << "a file the capture does not make stays";
    EXPECT_EQ(readPng(path("shots/frame-00000.png")).width, 640u) << "a complete capture replaces its frames";
    EXPECT_TRUE(std::filesystem::exists(path("shots/sound.wav")));
    EXPECT_FALSE(leftoversIn(dir.path()));
    EXPECT_FALSE(leftoversIn(path("shots")));
}

TEST_F(CaptureTest, RefusalsSayWhyAndLeaveNoFile) {
    const struct {
        const char* output;
        std::vector<std::string> extra;
        std::vector<std::string> environment;
        int exitCode;
        const char* reason;
    } cases[] = {
        // No ffmpeg on the search path.
        {"show.mp4", {"--seconds", "1"}, {"PATH=/nonexistent"}, 1, "ffmpeg"},
        {"missing/dir/show.mp4", {"--seconds", "1"}, {}, 1, "cannot write"},
        {"show.avi", {"--seconds", "1"}, {}, 1, "unknown kind of output"},
        {"show.wav", {"--no-sound"}, {}, 1, "nothing to write"},
        {"show.mp4", {"--fps", "0"}, {}, 2, "--fps"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {MORROWFADE_EXE, "--capture", path(c.output)};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        EXPECT_EQ(run(args, c.environment), c.exitCode) << c.output << ": " << errors;
        EXPECT_NE(errors.find(c.reason), std::string::npos) << errors;
        EXPECT_FALSE(std::filesystem::exists(path(c.output))) << c.output;
    }
}

}  // namespace
