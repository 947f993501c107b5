// The Windows executable under Wine, driven from outside as a viewer would: the
// settings dialog, the show's frames, its ends and its sound through wave-out.
// Runs inside a Wine session (scripts/wine-session.sh: DISPLAY and WINEPREFIX)
// and is told where things are by the environment:
//   MORROWFADE_WINDOWS_EXE   the executable under test
//   MORROWFADE_HOST_SHOW     the Linux build of the show, whose companion
//                            font the Windows one uses too
//   MORROWFADE_XMTOOL        the host's xmtool, for the reference rendering
//   MORROWFADE_SNAPSHOT_DIR  where the screenshots are kept (optional)
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/child_process.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::string shellQuote(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// Runs a shell command and returns its standard output.
std::string capture(const std::string& command) {
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t count;
        while ((count = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, count);
        pclose(pipe);
    }
    return output;
}

// The first visible X window whose name matches, waiting for it to appear.
std::string waitForWindow(const std::string& searchArguments, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        std::string found = capture("xdotool search --onlyvisible " + searchArguments + " 2>/dev/null");
        if (!found.empty()) return found.substr(0, found.find('\n'));
        std::this_thread::sleep_for(200ms);
    }
    return "";
}

void pressKey(const std::string& window, const std::string& key) {
    std::system(("xdotool key --window " + window + " " + key).c_str());
}

struct Geometry {
    int x = 0, y = 0, width = 0, height = 0;
};

// Wine's loader for the executable's processor. Once Wine's 32-bit half is
// installed, /usr/bin/wine starts every program through the 32-bit loader, and
// a 64-bit program that comes in that way is not placed on the virtual desktop
// its AppDefaults entry names.
std::string wineLoaderFor(const fs::path& executable) {
    std::ifstream file(executable, std::ios::binary);
    uint32_t peOffset = 0;
    uint16_t machine = 0;
    file.seekg(0x3c);
    file.read(reinterpret_cast<char*>(&peOffset), sizeof peOffset);
    file.seekg(std::streamoff(peOffset) + 4);
    file.read(reinterpret_cast<char*>(&machine), sizeof machine);
    constexpr uint16_t machineX64 = 0x8664;
    const char* const loader64 = "/usr/lib/wine/wine64";
    if (file && machine == machineX64 && access(loader64, X_OK) == 0) return loader64;
    return "/usr/bin/wine";
}

Geometry windowGeometry(const std::string& window) {
    Geometry geometry;
    const std::string shell = capture("xdotool getwindowgeometry --shell " + window);
    std::sscanf(shell.c_str() + shell.find("X="), "X=%d", &geometry.x);
    std::sscanf(shell.c_str() + shell.find("Y="), "Y=%d", &geometry.y);
    std::sscanf(shell.c_str() + shell.find("WIDTH="), "WIDTH=%d", &geometry.width);
    std::sscanf(shell.c_str() + shell.find("HEIGHT="), "HEIGHT=%d", &geometry.height);
    return geometry;
}

// RGB pixels of a screen rectangle, rows top to bottom.
struct Screenshot {
    Geometry area;
    std::vector<uint8_t> rgb;

    const uint8_t* at(int x, int y) const { return &rgb[(size_t(y) * area.width + x) * 3]; }
};

std::string grabArguments(const Geometry& area) {
    return "ffmpeg -loglevel error -y -f x11grab -draw_mouse 0 -video_size " + std::to_string(area.width) + "x" +
           std::to_string(area.height) + " -i " + shellQuote(environment("DISPLAY") + "+" +
                                                            std::to_string(area.x) + "," +
                                                            std::to_string(area.y)) +
           " -frames:v 1 ";
}

Screenshot grab(const Geometry& area) {
    Screenshot shot{area, {}};
    const std::string raw = capture(grabArguments(area) + "-f rawvideo -pix_fmt rgb24 - 2>/dev/null");
    shot.rgb.assign(raw.begin(), raw.end());
    return shot;
}

// Keeps a screenshot as PNG where the caller asked for them.
void keep(const Geometry& area, const std::string& name) {
    const std::string directory = environment("MORROWFADE_SNAPSHOT_DIR");
    if (directory.empty()) return;
    fs::create_directories(directory);
    std::system((grabArguments(area) + shellQuote((fs::path(directory) / name).string())).c_str());
}

// Shares of a frame's pixels: near the show's clear colour, near white, and
// coloured (neither grey nor dark), which only the background picture gives.
struct FrameContent {
    double clearColour = 0, white = 0, coloured = 0;
};

FrameContent classify(const Screenshot& shot) {
    FrameContent content;
    const size_t pixels = shot.rgb.size() / 3;
    if (pixels == 0) return content;
    for (size_t i = 0; i < pixels; ++i) {
        const int r = shot.rgb[i * 3], g = shot.rgb[i * 3 + 1], b = shot.rgb[i * 3 + 2];
        // The clear colour (0.17, 0.16, 0.18) is (43, 41, 46); the streaks
        // darken it by a few levels at most.
        if (std::abs(r - 43) <= 8 && std::abs(g - 41) <= 8 && std::abs(b - 46) <= 8) content.clearColour += 1;
        if (r > 225 && g > 225 && b > 225) content.white += 1;
        const int top = std::max({r, g, b}), bottom = std::min({r, g, b});
        if (top > 60 && top - bottom > 24) content.coloured += 1;
    }
    content.clearColour /= double(pixels);
    content.white /= double(pixels);
    content.coloured /= double(pixels);
    return content;
}

class ShowUnderWine : public ::testing::Test {
protected:
    void SetUp() override {
        if (environment("DISPLAY").empty() || environment("WINEPREFIX").empty())
            GTEST_FAIL() << "run inside scripts/wine-session.sh";
        executable_ = environment("MORROWFADE_WINDOWS_EXE");
        ASSERT_TRUE(fs::is_regular_file(executable_)) << "MORROWFADE_WINDOWS_EXE: " << executable_;
        directory_ = temporary_.path();
        fs::copy_file(executable_, directory_ / "morrowfade.exe");
        testsupport::prepareShowDirectory(directory_.string(), environment("MORROWFADE_HOST_SHOW"));
    }

    // Runs the copied executable (or another Windows program) under Wine in
    // the test's directory.
    std::unique_ptr<testsupport::ChildProcess> runUnderWine(std::vector<std::string> arguments,
                                                            std::vector<std::string> environment = {}) {
        testsupport::ChildOptions options;
        options.args = {wineLoaderFor(executable_)};
        options.args.insert(options.args.end(), arguments.begin(), arguments.end());
        options.environment = std::move(environment);
        options.workingDirectory = directory_.string();
        return std::make_unique<testsupport::ChildProcess>(options);
    }

    // The settings dialog: the program's one visible window with an empty
    // caption. The first program with windows in a fresh prefix waits while
    // Wine lists the system's fonts: that can take most of a minute.
    std::string waitForDialog() {
        std::string dialog = waitForWindow("--classname '^morrowfade.exe$'", 90s);
        if (dialog.empty()) {
            // What the screen holds instead, for the failure's report.
            keep(Geometry{0, 0, 1280, 1024}, "no-dialog-screen.png");
            std::fprintf(stderr, "visible windows:\n%s\n",
                         capture("for w in $(xdotool search --onlyvisible --name '.*' 2>/dev/null); do "
                                 "xdotool getwindowname $w; done").c_str());
        }
        return dialog;
    }

    testsupport::TemporaryDirectory temporary_;
    fs::path executable_;
    fs::path directory_;
};

TEST_F(ShowUnderWine, DialogShowsAndBoringEndsAtOnce) {
    auto show = runUnderWine({"morrowfade.exe"});
    const std::string dialog = waitForDialog();
    ASSERT_FALSE(dialog.empty()) << "no settings dialog appeared";
    std::this_thread::sleep_for(500ms);
    const Geometry area = windowGeometry(dialog);
    // 139 x 71 dialog units at an 8-point face: larger than a button, smaller
    // than the screen.
    EXPECT_GT(area.width, 150);
    EXPECT_GT(area.height, 80);
    EXPECT_LT(area.width, 600);
    keep(area, "windows-settings-dialog.png");

    // With no focus set, Tab goes to "Boring", then "Fullscreen" (the mode
    // list is no tab stop). Windowed, so that "Action" would open the show
    // window; back to "Boring", whose press ends the program at once.
    pressKey(dialog, "Tab Tab space shift+Tab Return");
    EXPECT_TRUE(waitForWindow("--name '^demo$'", 3s).empty()) << "the show started";
    EXPECT_EQ(show->waitForExit(10), 0);
}

TEST_F(ShowUnderWine, EscapeInTheDialogDoesNothingAndTheCloseBoxEnds) {
    auto show = runUnderWine({"morrowfade.exe"});
    const std::string dialog = waitForDialog();
    ASSERT_FALSE(dialog.empty());
    pressKey(dialog, "Escape");
    std::this_thread::sleep_for(1500ms);
    EXPECT_TRUE(show->running()) << "Escape closed the dialog";
    pressKey(dialog, "alt+F4");
    EXPECT_EQ(show->waitForExit(10), 0);
}

TEST_F(ShowUnderWine, MissingMarkerFileShowsItsMessageAndEnds) {
    fs::remove(directory_ / "donotdelete");
    auto show = runUnderWine({"morrowfade.exe"});
    const std::string dialog = waitForDialog();
    ASSERT_FALSE(dialog.empty());
    // Windowed, so that the message box is an X window of its own: Tab to
    // "Fullscreen" past "Boring", Space clears it, Enter is "Action".
    pressKey(dialog, "Tab Tab space Return");
    const std::string box = waitForWindow("--name '^Zarvo system message$'", 30s);
    ASSERT_FALSE(box.empty()) << "no message box";
    keep(windowGeometry(box), "windows-missing-marker.png");
    pressKey(box, "Return");
    EXPECT_EQ(show->waitForExit(20), 0);
}

// Fullscreen inside a Wine virtual desktop, where the mode change succeeds:
// Enter accepts the dialog's own choices (800x600, fullscreen, sound). The
// credits come first over the clear colour, later the background picture.
TEST_F(ShowUnderWine, EnterStartsTheShowFullscreenAndEscapeEndsIt) {
    // A desktop for this program only, so `wine` itself still reports its exit code.
    const std::string desktopName = "morrowfade-show";
    std::system(("wine reg add 'HKCU\\Software\\Wine\\AppDefaults\\morrowfade.exe\\Explorer' /v Desktop /d " +
                 desktopName + " /f >/dev/null 2>&1").c_str());
    std::system(("wine reg add 'HKCU\\Software\\Wine\\Explorer\\Desktops' /v " + desktopName +
                 " /d 1024x768 /f >/dev/null 2>&1").c_str());
    // The desktop goes with the test: left open, it would be the screen of the
    // session's next program.
    struct DesktopRemover {
        ~DesktopRemover() {
            std::system("wine reg delete 'HKCU\\Software\\Wine\\AppDefaults\\morrowfade.exe' /f >/dev/null 2>&1");
            std::system("pkill -f 'desktop=morrowfade-show' >/dev/null 2>&1");
        }
    } removeDesktop;
    // The desktop is opened first, away from the test's pipes: a desktop that
    // the show opened would inherit its standard error and hold it open.
    std::system(("wine explorer /desktop=" + desktopName + ",1024x768 </dev/null >/dev/null 2>&1 &").c_str());

    auto show = runUnderWine({"morrowfade.exe"});
    const std::string desktop = waitForWindow("--name '^" + desktopName + " - Wine desktop$'", 90s);
    ASSERT_FALSE(desktop.empty()) << "no virtual desktop";
    std::this_thread::sleep_for(3s);
    const Geometry screen = windowGeometry(desktop);
    // Inside the desktop the dialog is centred; a click on its title line makes
    // it the active window, and the desktop's X window takes the keys.
    std::system(("xdotool mousemove " + std::to_string(screen.x + screen.width / 2) + " " +
                 std::to_string(screen.y + screen.height / 2 - 29) + " click 1").c_str());
    std::this_thread::sleep_for(300ms);
    std::system(("xdotool windowfocus " + desktop + " && xdotool key Return").c_str());

    // The show covers the desktop switched to 800 x 600 from its top-left corner.
    const Geometry showArea{screen.x, screen.y, 800, 600};
    const auto start = std::chrono::steady_clock::now();
    bool sawCredits = false, sawBackground = false;
    while (!sawBackground && std::chrono::steady_clock::now() - start < 60s) {
        std::this_thread::sleep_for(1s);
        const FrameContent content = classify(grab(showArea));
        if (!sawCredits && content.white > 0.01 && content.clearColour > 0.6) {
            sawCredits = true;
            keep(showArea, "windows-show-credits.png");
        }
        if (content.coloured > 0.4) {
            sawBackground = true;
            keep(showArea, "windows-show-background.png");
        }
    }
    EXPECT_TRUE(sawCredits) << "the credits never showed";
    EXPECT_TRUE(sawBackground) << "the background picture never showed";
    if (sawBackground) {
        // The first poem slide stands in full from 24.5 s to 34.5 s; the
        // background came in at 19 s.
        std::this_thread::sleep_for(8s);
        keep(showArea, "windows-show-poem.png");
    }

    std::system(("xdotool windowfocus " + desktop + " && xdotool key Escape").c_str());
    EXPECT_EQ(show->waitForExit(20), 0);
}

// Bare Xvfb offers one size, so the mode change is refused: the show covers the
// 1280 x 1024 screen instead, 800 x 600 scaled to 1280 x 960 between black bars.
TEST_F(ShowUnderWine, FullscreenInARefusedModeCoversTheScreenLetterboxed) {
    auto show = runUnderWine({"morrowfade.exe", "--fullscreen", "--mode", "1", "--no-sound"});
    const std::string window = waitForWindow("--name '^demo$'", 90s);
    ASSERT_FALSE(window.empty()) << "no show window: " << show->standardError();
    const Geometry area = windowGeometry(window);
    EXPECT_EQ(area.x, 0);
    EXPECT_EQ(area.y, 0);
    EXPECT_EQ(area.width, 1280);
    EXPECT_EQ(area.height, 1024);

    // Black rows above and below the frame, never black inside it.
    const auto letterboxed = [](const Screenshot& shot) {
        if (shot.rgb.size() != size_t(1280) * 1024 * 3) return false;
        const auto black = [&](int x, int y) {
            const uint8_t* p = shot.at(x, y);
            return p[0] == 0 && p[1] == 0 && p[2] == 0;
        };
        for (int x = 0; x < 1280; x += 7) {
            for (int y : {0, 31, 992, 1023}) {
                if (!black(x, y)) return false;
            }
            for (int y : {32, 991}) {
                if (black(x, y)) return false;
            }
        }
        return true;
    };
    bool seen = false;
    const auto start = std::chrono::steady_clock::now();
    while (!seen && std::chrono::steady_clock::now() - start < 30s) {
        std::this_thread::sleep_for(500ms);
        seen = letterboxed(grab(Geometry{0, 0, 1280, 1024}));
    }
    EXPECT_TRUE(seen) << "no 1280 x 960 frame between black bars";
    keep(Geometry{0, 0, 1280, 1024}, "windows-show-letterboxed.png");
    pressKey(window, "Escape");
    EXPECT_EQ(show->waitForExit(20), 0);
}

// 16-bit stereo frames from a WAV file's data chunk.
std::vector<int16_t> readWavSamples(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::vector<int16_t> samples;
    for (size_t at = 12; at + 8 <= bytes.size();) {
        uint32_t size = 0;
        std::memcpy(&size, &bytes[at + 4], 4);
        if (std::memcmp(&bytes[at], "data", 4) == 0) {
            const size_t count = std::min<size_t>(size, bytes.size() - at - 8) / 2;
            samples.resize(count);
            std::memcpy(samples.data(), &bytes[at + 8], count * 2);
            break;
        }
        at += 8 + size + (size & 1);
    }
    return samples;
}

size_t firstSound(const std::vector<int16_t>& samples) {
    size_t i = 0;
    while (i < samples.size() && samples[i] == 0) ++i;
    return i & ~size_t(1);  // the frame's left sample
}

// What the show plays through wave-out, caught by ALSA's file plugin in a FIFO
// that is drained at exactly 176,400 bytes a second (so the device's position
// runs in real time), equals xmtool's rendering of the embedded module.
TEST_F(ShowUnderWine, WaveOutPlaysWhatTheOfflineRenderMakes) {
    const std::string xmtool = environment("MORROWFADE_XMTOOL");
    ASSERT_TRUE(fs::is_regular_file(xmtool)) << "MORROWFADE_XMTOOL: " << xmtool;
    const fs::path reference = directory_ / "reference.wav";
    ASSERT_EQ(std::system((shellQuote(xmtool) + " render -o " + shellQuote(reference.string()) +
                           " --seconds 12 --profile show >/dev/null").c_str()),
              0);
    const std::vector<int16_t> expected = readWavSamples(reference);
    ASSERT_GT(expected.size(), size_t(44100 * 2 * 10));

    const fs::path fifo = directory_ / "capture.fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const fs::path alsaConfig = directory_ / "capture.conf";
    std::ofstream(alsaConfig) << "pcm.!default {\n  type file\n  slave.pcm \"null\"\n  file \"" << fifo.string()
                              << "\"\n  format \"raw\"\n}\n";

    // The reader paces the device: 1,764 bytes (10 ms) a step, against the clock.
    constexpr size_t bytesPerSecond = 176400;
    constexpr size_t captureBytes = bytesPerSecond * 9;
    std::vector<int16_t> captured;
    std::atomic<bool> stopReading{false};
    std::thread reader([&] {
        const int descriptor = open(fifo.c_str(), O_RDONLY);
        if (descriptor < 0) return;
        std::vector<uint8_t> bytes;
        uint8_t buffer[1764];
        const auto start = std::chrono::steady_clock::now();
        size_t step = 0;
        while (!stopReading) {
            std::this_thread::sleep_until(start + std::chrono::milliseconds(10 * step));
            size_t want = sizeof buffer;
            while (want > 0) {
                const ssize_t got = read(descriptor, buffer, want);
                if (got <= 0) {
                    want = 0;
                    stopReading = true;
                    break;
                }
                if (bytes.size() < captureBytes) bytes.insert(bytes.end(), buffer, buffer + got);
                want -= size_t(got);
            }
            ++step;
        }
        close(descriptor);
        captured.resize(bytes.size() / 2);
        std::memcpy(captured.data(), bytes.data(), captured.size() * 2);
    });

    {
        auto show = runUnderWine({"morrowfade.exe"},
                                 {"ALSA_CONFIG_PATH=/usr/share/alsa/alsa.conf:" + alsaConfig.string()});
        const std::string dialog = waitForDialog();
        ASSERT_FALSE(dialog.empty());
        // Windowed (Tab to "Fullscreen", Space clears it), sound on, "Action".
        pressKey(dialog, "Tab Tab space Return");
        const std::string window = waitForWindow("--name '^demo$'", 30s);
        ASSERT_FALSE(window.empty()) << "no show window";
        // The capture's length, and time for the start-up's silence before it.
        std::this_thread::sleep_for(15s);
        pressKey(window, "Escape");
        EXPECT_EQ(show->waitForExit(20), 0);
    }
    stopReading = true;
    // A writer that never opened the FIFO leaves the reader in open(): open it
    // once for writing so that it returns.
    const int unblock = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    if (unblock >= 0) close(unblock);
    reader.join();

    const size_t from = firstSound(captured);
    const size_t expectedFrom = firstSound(expected);
    ASSERT_LT(from, captured.size()) << "nothing but silence was captured";
    const size_t length = std::min({captured.size() - from, expected.size() - expectedFrom, size_t(44100 * 2 * 5)});
    ASSERT_GE(length, size_t(44100 * 2 * 4)) << "less than four seconds of sound captured";
    size_t mismatches = 0, firstMismatch = length;
    for (size_t i = 0; i < length; ++i) {
        if (captured[from + i] != expected[expectedFrom + i]) {
            if (mismatches++ == 0) firstMismatch = i;
        }
    }
    EXPECT_EQ(mismatches, 0u) << "first difference at frame " << firstMismatch / 2 << " of the sound";
}

}  // namespace
