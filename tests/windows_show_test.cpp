// The Windows executable under Wine, driven from outside as a viewer would: the
// settings dialog, the show's frames, its ends and its sound through wave-out.
// Runs inside a Wine session (scripts/wine-session.sh: DISPLAY and WINEPREFIX)
// and is told where things are by the environment:
//   MORROWFADE_WINDOWS_EXE   the executable under test
//   MORROWFADE_FONT          the companion font file
//   MORROWFADE_XMTOOL        the host's xmtool, for the reference rendering
//   MORROWFADE_SNAPSHOT_DIR  where the screenshots are kept (optional)
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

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

// A program under Wine, started in its own working directory.
class WineProcess {
public:
    WineProcess(const fs::path& directory, const std::vector<std::string>& arguments,
                const std::vector<std::string>& extraEnvironment = {}) {
        pid_ = fork();
        if (pid_ == 0) {
            if (chdir(directory.c_str()) != 0) _exit(127);
            for (const std::string& assignment : extraEnvironment) putenv(const_cast<char*>(assignment.c_str()));
            const int devNull = open("/dev/null", O_RDWR);
            dup2(devNull, STDIN_FILENO);
            dup2(devNull, STDOUT_FILENO);
            std::vector<char*> argv;
            argv.push_back(const_cast<char*>("wine"));
            for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
            argv.push_back(nullptr);
            execvp("wine", argv.data());
            _exit(127);
        }
    }
    ~WineProcess() {
        if (pid_ > 0 && !exited_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    WineProcess(const WineProcess&) = delete;
    WineProcess& operator=(const WineProcess&) = delete;

    // The exit code, or nothing when the program is still running at the deadline.
    std::optional<int> waitForExit(std::chrono::milliseconds timeout) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < deadline) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                exited_ = true;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(50ms);
        }
        return std::nullopt;
    }

private:
    pid_t pid_ = -1;
    bool exited_ = false;
};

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
    return "ffmpeg -loglevel error -y -f x11grab -video_size " + std::to_string(area.width) + "x" +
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
        const fs::path font = environment("MORROWFADE_FONT");
        ASSERT_TRUE(fs::is_regular_file(font)) << "MORROWFADE_FONT: " << font;

        char pattern[] = "/tmp/morrowfade-show.XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        directory_ = pattern;
        fs::copy_file(executable_, directory_ / "morrowfade.exe");
        fs::copy_file(font, directory_ / "CYRN____.TTF");
        std::ofstream(directory_ / "donotdelete").close();
    }
    void TearDown() override {
        if (!directory_.empty()) fs::remove_all(directory_);
    }

    // The settings dialog: the program's one visible window with an empty caption.
    std::string waitForDialog() {
        return waitForWindow("--classname '^morrowfade.exe$'", 30s);
    }

    fs::path executable_;
    fs::path directory_;
};

TEST_F(ShowUnderWine, DialogShowsAndBoringEndsAtOnce) {
    WineProcess show(directory_, {"morrowfade.exe"});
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

    // Tab reaches "Action", then "Boring" (the mode list is no tab stop);
    // Enter presses the focused push button.
    pressKey(dialog, "Tab");
    pressKey(dialog, "Tab");
    pressKey(dialog, "Return");
    EXPECT_EQ(show.waitForExit(10s), std::optional<int>(0));
    EXPECT_TRUE(waitForWindow("--name '^demo$'", 1ms).empty());
}

TEST_F(ShowUnderWine, EscapeInTheDialogDoesNothingAndTheCloseBoxEnds) {
    WineProcess show(directory_, {"morrowfade.exe"});
    const std::string dialog = waitForDialog();
    ASSERT_FALSE(dialog.empty());
    pressKey(dialog, "Escape");
    EXPECT_EQ(show.waitForExit(1500ms), std::nullopt) << "Escape closed the dialog";
    pressKey(dialog, "alt+F4");
    EXPECT_EQ(show.waitForExit(10s), std::optional<int>(0));
}

TEST_F(ShowUnderWine, MissingMarkerFileShowsItsMessageAndEnds) {
    fs::remove(directory_ / "donotdelete");
    WineProcess show(directory_, {"morrowfade.exe"});
    const std::string dialog = waitForDialog();
    ASSERT_FALSE(dialog.empty());
    // Windowed, so that the message box is an X window of its own: Tab to
    // "Fullscreen" past the two buttons, Space clears it, Enter is "Action".
    pressKey(dialog, "Tab Tab Tab space Return");
    const std::string box = waitForWindow("--name '^Zarvo system message$'", 30s);
    ASSERT_FALSE(box.empty()) << "no message box";
    keep(windowGeometry(box), "windows-missing-marker.png");
    pressKey(box, "Return");
    EXPECT_EQ(show.waitForExit(20s), std::optional<int>(0));
}

// Fullscreen inside a Wine virtual desktop, where the mode change succeeds:
// Enter accepts the dialog's own choices (800x600, fullscreen, sound). The
// credits come first over the clear colour, later the background picture.
TEST_F(ShowUnderWine, EnterStartsTheShowFullscreenAndEscapeEndsIt) {
    WineProcess show(directory_, {"explorer", "/desktop=morrowfade,1024x768", "morrowfade.exe"});
    const std::string desktop = waitForWindow("--name '^morrowfade - Wine desktop$'", 30s);
    ASSERT_FALSE(desktop.empty()) << "no virtual desktop";
    std::this_thread::sleep_for(3s);
    pressKey(desktop, "Return");

    const auto start = std::chrono::steady_clock::now();
    bool sawCredits = false, sawBackground = false;
    while (!sawBackground && std::chrono::steady_clock::now() - start < 60s) {
        std::this_thread::sleep_for(1s);
        const Geometry area = windowGeometry(desktop);
        ASSERT_GT(area.width, 0);
        const Screenshot shot = grab(area);
        const FrameContent content = classify(shot);
        if (!sawCredits && content.white > 0.01 && content.clearColour > 0.6) {
            sawCredits = true;
            keep(area, "windows-show-credits.png");
        }
        if (content.coloured > 0.4) {
            sawBackground = true;
            keep(area, "windows-show-background.png");
        }
    }
    EXPECT_TRUE(sawCredits) << "the credits never showed";
    EXPECT_TRUE(sawBackground) << "the background picture never showed";
    // The fullscreen switch made the virtual desktop the mode's size.
    EXPECT_EQ(windowGeometry(desktop).width, 800);

    pressKey(desktop, "Escape");
    EXPECT_EQ(show.waitForExit(20s), std::optional<int>(0));
}

}  // namespace
