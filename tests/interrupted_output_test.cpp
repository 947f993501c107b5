// What a failed or interrupted command leaves: nothing but what was there.
// The programs that write files (--frame, the capture's three kinds, xmtool
// render) meet a full disk, a read-only place, a target that is a mount point
// or a symbolic link, and each end request at several moments of their work;
// every case checks the status, the message, the user's files byte for byte,
// that nothing new is left, and that no child process (ffmpeg) lives on.
// Mounting needs root: those cases run as root (as CI does) and say why they
// are skipped otherwise.
#include <gtest/gtest.h>

#include <dirent.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/picture.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ChildOptions;
using testsupport::ChildProcess;
using testsupport::readBytes;

// Everything under `root`: each regular file's bytes, each link's target, each
// directory marked; hidden names included, so a leftover cannot hide.
std::map<std::string, std::string> contents(const std::string& root) {
    std::map<std::string, std::string> found;
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(root, error); !error && it != fs::recursive_directory_iterator();
         it.increment(error)) {
        const std::string name = fs::relative(it->path(), root).string();
        if (it->is_symlink()) {
            found[name] = "-> " + fs::read_symlink(it->path()).string();
        } else if (it->is_directory()) {
            found[name] = "/";
        } else if (it->is_regular_file()) {
            found[name] = readBytes(it->path().string());
        } else {
            found[name] = "(a FIFO or a device)";
        }
    }
    return found;
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr) << path;
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

// The processes whose environment holds `mark`: the program's children carry
// it, wherever they were reparented.
std::vector<std::string> processesMarked(const std::string& mark) {
    std::vector<std::string> found;
    DIR* proc = opendir("/proc");
    if (proc == nullptr) return found;
    const std::string wanted = '\0' + mark + "=1" + '\0';
    while (const dirent* entry = readdir(proc)) {
        if (entry->d_name[0] < '0' || entry->d_name[0] > '9') continue;
        const std::string environment = '\0' + readBytes(std::string("/proc/") + entry->d_name + "/environ");
        if (environment.find(wanted) != std::string::npos) {
            found.push_back(entry->d_name + (" " + readBytes(std::string("/proc/") + entry->d_name + "/comm")));
        }
    }
    closedir(proc);
    return found;
}

// A small tmpfs mounted for the test, taken away with the object.
class Mount {
public:
    // Empty when mounted; else why not.
    std::string mount(const std::string& where, const std::string& options) {
        fs::create_directories(where);
        if (::mount("tmpfs", where.c_str(), "tmpfs", 0, options.c_str()) != 0) {
            return std::string("cannot mount a tmpfs: ") + std::strerror(errno);
        }
        point = where;
        return {};
    }
    void makeReadOnly() {
        ASSERT_EQ(::mount("tmpfs", point.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr), 0) << std::strerror(errno);
    }
    ~Mount() {
        if (!point.empty()) umount2(point.c_str(), MNT_DETACH);
    }

private:
    std::string point;
};

std::string commandLine(const std::vector<std::string>& args) {
    std::string line;
    for (const std::string& a : args) line += (line.empty() ? "" : " ") + a;
    return line;
}

using Clock = std::chrono::steady_clock;
using Moment = std::function<bool(Clock::duration sinceStart)>;

Moment after(Clock::duration wait) {
    return [wait](Clock::duration sinceStart) { return sinceStart >= wait; };
}

struct Outcome {
    int exitCode = 0;      // -2: ended by a signal
    int endingSignal = 0;
    std::string errors;
};

class InterruptedOutputTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::prepareShowDirectory(dir.path(), MORROWFADE_EXE);
        fs::create_directory(out());
        // The user's files: a picture, a video, a sound, and a directory with
        // an earlier capture beside notes of their own.
        writeFile(out() + "/old.png", "the user's picture");
        writeFile(out() + "/old.mp4", "the user's video");
        writeFile(out() + "/old.wav", "the user's sound");
        fs::create_directory(out() + "/frames");
        writeFile(out() + "/frames/notes.txt", "the user's notes");
        writeFile(out() + "/frames/frame-00000.png", "an earlier frame");
    }

    std::string out() const { return dir.path() + "/out"; }

    // Root alone mounts; elsewhere the case is skipped, with the reason.
    static bool needRoot() { return geteuid() == 0; }

    ChildOptions options(std::vector<std::string> args) {
        ChildOptions o;
        o.args = std::move(args);
        o.workingDirectory = dir.path();
        o.environment = {"DISPLAY=", mark + "=1"};
        return o;
    }

    // Runs the command; once `moment` holds (given the time since the start),
    // sends `signalNumber` (0: none).
    Outcome run(std::vector<std::string> args, int signalNumber = 0, const Moment& moment = {}) {
        const auto start = std::chrono::steady_clock::now();
        ChildProcess child(options(std::move(args)));
        if (signalNumber != 0) {
            const auto deadline = start + std::chrono::seconds(60);
            while (child.running() && !moment(std::chrono::steady_clock::now() - start) &&
                   std::chrono::steady_clock::now() < deadline) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            EXPECT_TRUE(child.running()) << "ended before the moment: " << child.standardError();
            child.sendSignal(signalNumber);
        }
        Outcome outcome;
        outcome.exitCode = child.waitForExit(60);
        outcome.endingSignal = child.endingSignal();
        outcome.errors = child.standardError();
        return outcome;
    }

    // Nothing of the user's changed, nothing new left, no child alive.
    void expectUntouched(const std::map<std::string, std::string>& before, const std::string& root) {
        EXPECT_EQ(contents(root), before);
        // A killed child is gone from /proc a moment after its parent.
        for (int k = 0; k < 100 && !processesMarked(mark).empty(); ++k) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        EXPECT_EQ(processesMarked(mark), std::vector<std::string>{});
    }

    // True once a hidden staging entry has appeared anywhere under `root`
    // and, when `bytes` is given, some file there holds at least that many.
    static Moment staged(const std::string& root, uintmax_t bytes = 0) {
        return [root, bytes](Clock::duration) {
            std::error_code error;
            for (auto it = fs::recursive_directory_iterator(root, error);
                 !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
                if (it->path().string().find(".part") == std::string::npos) continue;
                std::error_code ignored;
                if (bytes == 0 || (it->is_regular_file(ignored) && it->file_size(ignored) >= bytes)) return true;
            }
            return false;
        };
    }

    testsupport::TemporaryDirectory dir;
    // Unique to this run of the test program, so that parallel runs do not
    // count each other's children.
    const std::string mark = "MORROWFADE_TEST_RUN_" + std::to_string(getpid());
};

const char* signalName(int signalNumber) {
    switch (signalNumber) {
    case SIGINT: return "SIGINT";
    case SIGTERM: return "SIGTERM";
    case SIGHUP: return "SIGHUP";
    default: return "?";
    }
}

// Each end request at several moments of each program's work: the program
// says in one line that it was interrupted and nothing was written, ends as
// the signal says, and leaves the directory as it found it (the directories
// it made on the way to a capture's target included).
TEST_F(InterruptedOutputTest, AnEndRequestAtAnyMomentLeavesNothing) {
    mkfifo((out() + "/unread.mp4").c_str(), 0644);
    mkfifo((out() + "/unread.wav").c_str(), 0644);
    const std::string exe = MORROWFADE_EXE;
    const std::string nested = out() + "/made/on/the/way/frames";
    const std::vector<std::string> video = {exe, "--capture", out() + "/old.mp4", "--mode", "0"};
    const std::vector<std::string> frames = {exe, "--capture", nested, "--mode", "0"};
    const std::vector<std::string> bigFrame = {exe, "--frame", "30", "--size", "3840x2160", "-o", out() + "/old.png"};
    const std::vector<std::string> render = {MORROWFADE_XMTOOL, "render", "--seconds", "14400", "-o",
                                             out() + "/old.wav"};
    const struct {
        const char* what;
        std::vector<std::string> args;
        Moment moment;
    } cases[] = {
        {"--frame, as it starts", bigFrame, staged(out())},
        {"--frame, writing the PNG", bigFrame, staged(out(), 1)},
        {"video, as it starts", video, staged(out())},
        {"video, under way", video, staged(out(), 100000)},
        // ffmpeg waits for a reader of its output and reads no more frames:
        // the pipe to it is full, and the capture waits on it.
        {"video, the pipe to ffmpeg full", {exe, "--capture", out() + "/unread.mp4", "--mode", "0"},
         after(std::chrono::seconds(3))},
        {"frames into new directories, as it starts", frames, staged(out())},
        {"frames into new directories, under way", frames, staged(out(), 1)},
        // The sound alone is written in a moment; a FIFO without a reader
        // holds it at its start.
        {"sound, waiting for the reader", {exe, "--capture", out() + "/unread.wav"},
         after(std::chrono::seconds(1))},
        {"render, as it starts", render, staged(out())},
        {"render, under way", render, staged(out(), 10 << 20)},
    };
    const int signals[] = {SIGINT, SIGTERM, SIGHUP};
    int next = 0;
    for (const auto& c : cases) {
        // Each kind meets every signal over its moments.
        const int signalNumber = signals[next++ % 3];
        SCOPED_TRACE(std::string(c.what) + ", " + signalName(signalNumber));
        const auto before = contents(out());
        // The output is named after -o or --capture.
        std::string target;
        for (size_t k = 1; k < c.args.size(); ++k) {
            if (c.args[k - 1] == "-o" || c.args[k - 1] == "--capture") target = c.args[k];
        }
        const Outcome outcome = run(c.args, signalNumber, c.moment);
        EXPECT_EQ(outcome.exitCode, -2) << outcome.errors;
        EXPECT_EQ(outcome.endingSignal, signalNumber) << outcome.errors;
        EXPECT_NE(outcome.errors.find(target + ": interrupted; nothing was written\n"), std::string::npos)
            << outcome.errors;
        expectUntouched(before, out());
    }
}

// A reader of the program's own standard error going away is an end request
// too (a broken pipe): the capture is taken away, not left half made.
TEST_F(InterruptedOutputTest, ABrokenPipeOnStandardErrorLeavesNothing) {
    const auto before = contents(out());
    const std::string command = std::string(MORROWFADE_EXE) + " --capture '" + out() +
                                "/old.mp4' --mode 0 2>&1 >/dev/null | head -c 1 >/dev/null; exit ${PIPESTATUS[0]}";
    const Outcome outcome = run({"/bin/bash", "-c", command});
    EXPECT_EQ(outcome.exitCode, 128 + SIGPIPE) << outcome.errors;
    expectUntouched(before, out());
}

// Every write failing with the disk full: the reason is the system's (or
// ffmpeg's), and nothing is left. /dev/full behind a link needs no root; a
// small tmpfs does. A capture writing through to /dev/full must not wait on
// an encoder that has given up.
TEST_F(InterruptedOutputTest, AFullDiskLeavesNothingAndSaysWhy) {
    fs::create_symlink("/dev/full", out() + "/full.mp4");
    fs::create_symlink("/dev/full", out() + "/full.wav");
    fs::create_symlink("/dev/full", out() + "/full.png");
    const std::string exe = MORROWFADE_EXE;
    struct Case {
        std::vector<std::string> args;
        std::string reason;
    };
    std::vector<Case> cases = {
        {{exe, "--capture", out() + "/full.mp4", "--seconds", "5"}, "full.mp4: ffmpeg stopped: "},
        {{exe, "--capture", out() + "/full.wav", "--seconds", "5"}, "full.wav: cannot write: No space left on device"},
        {{exe, "--frame", "30", "-o", out() + "/full.png"}, "full.png: cannot write: No space left on device"},
        {{MORROWFADE_XMTOOL, "render", "--seconds", "5", "-o", out() + "/full.wav"},
         "full.wav: cannot write: No space left on device"},
    };
    Mount small;
    const std::string disk = out() + "/small";
    std::string skipped;
    if (!needRoot()) {
        skipped = "not root: the cases on a full tmpfs need to mount one (CI runs them as root)";
    } else {
        skipped = small.mount(disk, "size=2m");
    }
    if (skipped.empty()) {
        writeFile(disk + "/old.png", "the user's picture");
        writeFile(disk + "/old.mp4", "the user's video");
        const std::string noSpace = "No space left on device";
        cases.push_back({{exe, "--frame", "30", "--size", "3840x2160", "-o", disk + "/old.png"},
                         "old.png: cannot write: " + noSpace});
        cases.push_back({{exe, "--capture", disk + "/old.mp4", "--seconds", "20", "--mode", "0"}, noSpace});
        cases.push_back({{exe, "--capture", disk + "/old.webm", "--seconds", "20", "--mode", "0"}, noSpace});
        cases.push_back({{exe, "--capture", disk + "/a/b/frames", "--seconds", "20", "--mode", "0"},
                         "frames: cannot write a PNG frame: " + noSpace});
        cases.push_back({{exe, "--capture", disk + "/show.wav"}, "show.wav: cannot write: " + noSpace});
        cases.push_back({{MORROWFADE_XMTOOL, "render", "--seconds", "60", "-o", disk + "/old.mp4.wav"},
                         "old.mp4.wav: cannot write: " + noSpace});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(commandLine(c.args));
        const auto before = contents(out());
        const auto begin = std::chrono::steady_clock::now();
        const Outcome outcome = run(c.args);
        EXPECT_EQ(outcome.exitCode, 1) << outcome.errors;
        EXPECT_NE(outcome.errors.find(c.reason), std::string::npos) << outcome.errors;
        EXPECT_EQ(outcome.errors.find("libpng"), std::string::npos) << outcome.errors;
        EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(30)) << "waited on a dead encoder";
        expectUntouched(before, out());
    }
    if (!skipped.empty()) GTEST_SKIP() << skipped;
}

// An encoder that gives up is not waited on, whatever it does next: one that
// says why and then waits on its other input without reading this one (as
// ffmpeg does on a full disk), and one that says why and ends. The capture
// ends within moments with the encoder's own last line, and nothing of it,
// nor anything it started, lives on.
TEST_F(InterruptedOutputTest, AnEncoderThatGaveUpIsNotWaitedOn) {
    const std::string bin = dir.path() + "/bin";
    fs::create_directory(bin);
    const struct {
        const char* script;
        const char* reason;
    } encoders[] = {
        {"echo 'output.mp4: some detail' >&2; echo 'Error: No space left on device' >&2; sleep 100 & exec sleep 100",
         "old.mp4: ffmpeg stopped: Error: No space left on device; nothing was written"},
        {"echo 'Unknown encoder' >&2; exit 1", "old.mp4: ffmpeg stopped: Unknown encoder; nothing was written"},
    };
    for (const auto& encoder : encoders) {
        SCOPED_TRACE(encoder.script);
        writeFile(bin + "/ffmpeg", std::string("#!/bin/sh\n") + encoder.script + "\n");
        fs::permissions(bin + "/ffmpeg", fs::perms::owner_all);
        const auto before = contents(out());
        ChildOptions o = options({MORROWFADE_EXE, "--capture", out() + "/old.mp4", "--mode", "0"});
        o.environment.push_back("PATH=" + bin + ":/usr/bin:/bin");
        const auto begin = Clock::now();
        ChildProcess child(o);
        EXPECT_EQ(child.waitForExit(60), 1) << child.standardError();
        EXPECT_LT(Clock::now() - begin, std::chrono::seconds(10));
        EXPECT_NE(child.standardError().find(encoder.reason), std::string::npos) << child.standardError();
        expectUntouched(before, out());
    }
}

// A read-only file system: refused at once with the system's reason.
TEST_F(InterruptedOutputTest, AReadOnlyPlaceIsRefusedAndKeptAsItWas) {
    if (!needRoot()) GTEST_SKIP() << "not root: a read-only tmpfs has to be mounted (CI runs this as root)";
    Mount readOnly;
    const std::string place = out() + "/read-only";
    const std::string why = readOnly.mount(place, "size=1m");
    if (!why.empty()) GTEST_SKIP() << why;
    writeFile(place + "/old.png", "the user's picture");
    fs::create_directory(place + "/frames");
    readOnly.makeReadOnly();
    const std::string exe = MORROWFADE_EXE;
    const std::vector<std::vector<std::string>> commands = {
        {exe, "--frame", "1", "-o", place + "/old.png"},
        {exe, "--capture", place + "/show.mp4", "--seconds", "1"},
        {exe, "--capture", place + "/frames", "--seconds", "1"},
        {exe, "--capture", place + "/new/frames", "--seconds", "1"},
        {exe, "--capture", place + "/show.wav", "--seconds", "1"},
        {MORROWFADE_XMTOOL, "render", "--seconds", "1", "-o", place + "/old.wav"},
    };
    for (const auto& args : commands) {
        SCOPED_TRACE(commandLine(args));
        const auto before = contents(out());
        const Outcome outcome = run(args);
        EXPECT_EQ(outcome.exitCode, 1) << outcome.errors;
        EXPECT_NE(outcome.errors.find("cannot write: Read-only file system"), std::string::npos) << outcome.errors;
        expectUntouched(before, out());
    }
}

// A frames directory that is a mount point (nothing beside it on its file
// system) takes the capture; an earlier, longer capture's frames go with it
// as one set, and the user's own files stay.
TEST_F(InterruptedOutputTest, AMountPointDirectoryTakesTheCaptureAsOneSet) {
    if (!needRoot()) GTEST_SKIP() << "not root: the target has to be a mounted tmpfs (CI runs this as root)";
    Mount frames;
    const std::string target = out() + "/mounted";
    const std::string why = frames.mount(target, "size=64m");
    if (!why.empty()) GTEST_SKIP() << why;
    writeFile(target + "/notes.txt", "the user's notes");
    writeFile(target + "/frame-123456.png.txt", "not a frame");
    for (int k = 0; k < 8; ++k) {
        char name[32];
        std::snprintf(name, sizeof name, "/frame-%05d.png", k);
        writeFile(target + name, "an earlier frame");
    }
    writeFile(target + "/sound.wav", "an earlier sound");

    const Outcome outcome = run({MORROWFADE_EXE, "--capture", target, "--seconds", "0.5", "--fps", "4", "--mode",
                                 "0", "--no-sound"});
    ASSERT_EQ(outcome.exitCode, 0) << outcome.errors;
    std::map<std::string, std::string> left = contents(target);
    EXPECT_EQ(left["notes.txt"], "the user's notes");
    EXPECT_EQ(left["frame-123456.png.txt"], "not a frame");
    EXPECT_EQ(testsupport::readPng(target + "/frame-00001.png").width, 640u);
    left.erase("frame-00000.png");
    left.erase("frame-00001.png");
    EXPECT_EQ(left, (std::map<std::string, std::string>{{"notes.txt", "the user's notes"},
                                                        {"frame-123456.png.txt", "not a frame"}}))
        << "the earlier capture's other frames and its sound are gone, and nothing else is left";
}

// An output that is a symbolic link is written through it: the link stays,
// the file it points at is replaced, beside itself.
TEST_F(InterruptedOutputTest, AnOutputThatIsALinkIsWrittenThroughIt) {
    fs::create_directory(out() + "/elsewhere");
    writeFile(out() + "/elsewhere/picture.png", "the user's picture");
    writeFile(out() + "/elsewhere/sound.wav", "the user's sound");
    fs::create_symlink("elsewhere/picture.png", out() + "/link.png");
    fs::create_symlink(out() + "/elsewhere/sound.wav", out() + "/link.wav");
    ASSERT_EQ(run({MORROWFADE_EXE, "--frame", "1", "-o", out() + "/link.png"}).exitCode, 0);
    ASSERT_EQ(run({MORROWFADE_XMTOOL, "render", "--seconds", "1", "-o", out() + "/link.wav"}).exitCode, 0);
    EXPECT_TRUE(fs::is_symlink(out() + "/link.png"));
    EXPECT_TRUE(fs::is_symlink(out() + "/link.wav"));
    EXPECT_EQ(testsupport::readPng(out() + "/elsewhere/picture.png").width, 640u);
    EXPECT_EQ(fs::file_size(out() + "/elsewhere/sound.wav"), 44u + 44100u * 4u);
    EXPECT_EQ(contents(out() + "/elsewhere").size(), 2u) << "nothing left beside the file";
}

}  // namespace
