// The settings dialog driven like a viewer would: on a private Xvfb display, with
// xdotool for keys and clicks, reading the settings the program ends up with.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

extern char** environ;

namespace {

using namespace std::chrono_literals;

const char* const kProgram = MORROWFADE_DIALOG_PROGRAM;

// Where the template puts things, in dialog units of the 139 x 71 dialog; the
// tests click there, scaled to the window's real size.
struct DialogPoint {
    int x, y;
};
constexpr DialogPoint kModeListPoint{35, 31};
constexpr DialogPoint kSoundLabelPoint{14, 63};
constexpr DialogPoint kFullscreenLabelPoint{14, 49};
constexpr DialogPoint kActionPoint{102, 35};
constexpr DialogPoint kBoringPoint{102, 58};

pid_t spawn(const std::vector<std::string>& args, const std::string& outputPath,
            bool quiet = false) {
    std::vector<char*> argv;
    for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!outputPath.empty()) {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputPath.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
    }
    if (quiet) {
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    }
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// The exit status, or -1 when the process is still running after `timeout`.
int waitForExit(pid_t pid, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        std::this_thread::sleep_for(20ms);
    }
    return -1;
}

std::string capture(const std::string& command) {
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (fgets(buffer, sizeof buffer, pipe)) output += buffer;
        pclose(pipe);
    }
    return output;
}

bool xdotool(const std::string& arguments) {
    return std::system(("timeout 20 xdotool " + arguments + " >/dev/null").c_str()) == 0;
}

std::string readFile(const std::string& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

struct Geometry {
    long x = 0, y = 0, width = 0, height = 0;
};

Geometry windowGeometry(unsigned long window) {
    Geometry geometry;
    std::istringstream lines(
        capture("xdotool getwindowgeometry --shell " + std::to_string(window)));
    std::string line;
    while (std::getline(lines, line)) {
        const auto equals = line.find('=');
        if (equals == std::string::npos) continue;
        const long value = std::atol(line.c_str() + equals + 1);
        const std::string key = line.substr(0, equals);
        if (key == "X") geometry.x = value;
        if (key == "Y") geometry.y = value;
        if (key == "WIDTH") geometry.width = value;
        if (key == "HEIGHT") geometry.height = value;
    }
    return geometry;
}

std::vector<unsigned long> visibleWindowsOf(pid_t pid, bool waitForOne) {
    std::istringstream ids(capture("timeout 20 xdotool search " +
                                   std::string(waitForOne ? "--sync " : "") +
                                   "--onlyvisible --pid " + std::to_string(pid)));
    std::vector<unsigned long> windows;
    for (unsigned long id; ids >> id;) windows.push_back(id);
    return windows;
}

// One private X server for the whole test program, so that a viewer's desktop is
// never touched and the tests can run in parallel.
class VirtualDisplay {
public:
    bool start() {
        int fds[2];
        if (pipe(fds) != 0) return false;
        pid_ = spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1024x768x24",
                      "-nolisten", "tcp"},
                     "", true);
        close(fds[1]);
        char number[16] = {};
        const ssize_t got = pid_ > 0 ? read(fds[0], number, sizeof number - 1) : -1;
        close(fds[0]);
        if (got <= 0) return false;
        display_ = std::string(":").append(std::to_string(std::atoi(number)));
        setenv("DISPLAY", display_.c_str(), 1);
        return true;
    }
    void stop() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitForExit(pid_, 5000ms);
        }
        pid_ = -1;
    }
    const std::string& name() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};

// Counts the windows created on the display from the moment it is armed: the show
// window, if the program goes on to open one, shows up here.
class WindowCreationWatch {
public:
    explicit WindowCreationWatch(const std::string& display)
        : display_(XOpenDisplay(display.c_str())) {
        if (display_) {
            XSelectInput(display_, DefaultRootWindow(display_), SubstructureNotifyMask);
            XSync(display_, False);
        }
    }
    ~WindowCreationWatch() {
        if (display_) XCloseDisplay(display_);
    }
    int createdWindows() {
        int count = 0;
        if (!display_) return -1;
        XSync(display_, False);
        while (XPending(display_)) {
            XEvent event;
            XNextEvent(display_, &event);
            if (event.type == CreateNotify) ++count;
        }
        return count;
    }

private:
    Display* display_;
};

// What the window manager does for the close box: ask the client to close.
void sendCloseRequest(const std::string& displayName, unsigned long window) {
    Display* display = XOpenDisplay(displayName.c_str());
    ASSERT_NE(display, nullptr);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XCloseDisplay(display);
}

class SettingsDialogTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // On the sanitizer build the program's exit status also reports its leaks;
        // those of the system libraries behind GTK are not ours to fix.
        setenv("LSAN_OPTIONS", "suppressions=" MORROWFADE_LSAN_SUPPRESSIONS, 1);
        display_ = new VirtualDisplay;
        if (!display_->start()) {
            delete display_;
            display_ = nullptr;
        }
    }
    static void TearDownTestSuite() {
        if (display_) display_->stop();
        delete display_;
        display_ = nullptr;
    }

    void SetUp() override {
        ASSERT_NE(display_, nullptr) << "Xvfb could not be started";
        outputPath_ = ::testing::TempDir() + "settings_dialog_" + std::to_string(getpid()) + ".txt";
        pid_ = spawn({kProgram}, outputPath_);
        ASSERT_GT(pid_, 0);
        const auto windows = visibleWindowsOf(pid_, true);
        ASSERT_FALSE(windows.empty()) << "the dialog did not appear";
        window_ = windows.front();
        ASSERT_TRUE(xdotool("windowfocus --sync " + std::to_string(window_)));
    }
    void TearDown() override {
        if (pid_ > 0 && waitForExit(pid_, 0ms) < 0) {
            kill(pid_, SIGKILL);
            waitForExit(pid_, 5000ms);
        }
        std::remove(outputPath_.c_str());
    }

    void press(const std::string& keys) { ASSERT_TRUE(xdotool("key " + keys)); }

    void clickAt(long x, long y) {
        ASSERT_TRUE(xdotool("mousemove --sync " + std::to_string(x) + " " + std::to_string(y) +
                            " click 1"));
    }
    void click(DialogPoint point) {
        const Geometry dialog = windowGeometry(window_);
        clickAt(dialog.x + point.x * dialog.width / 139, dialog.y + point.y * dialog.height / 71);
    }

    // Opens the mode list with the mouse and clicks entry `index` of the popup.
    void chooseMode(int index) {
        click(kModeListPoint);
        Geometry popup;
        for (int attempt = 0; attempt < 100 && popup.height < 50; ++attempt) {
            for (unsigned long id : visibleWindowsOf(pid_, false)) {
                if (id != window_ && windowGeometry(id).height >= 50) popup = windowGeometry(id);
            }
            if (popup.height < 50) std::this_thread::sleep_for(20ms);
        }
        ASSERT_GE(popup.height, 50) << "the mode list did not open";
        clickAt(popup.x + popup.width / 2, popup.y + popup.height * (2 * index + 1) / 10);
    }

    // The program's exit status once it has ended by itself, -1 while it runs.
    int waitForProgram(std::chrono::milliseconds timeout = 20s) {
        const int status = waitForExit(pid_, timeout);
        if (status >= 0) pid_ = -1;
        return status;
    }
    std::string output() const { return readFile(outputPath_); }

    static VirtualDisplay* display_;
    pid_t pid_ = -1;
    unsigned long window_ = 0;
    std::string outputPath_;
};

VirtualDisplay* SettingsDialogTest::display_ = nullptr;

}  // namespace

namespace {

std::string settingsLine(int result, int mode, bool fullscreen, bool sound) {
    return "result=" + std::to_string(result) + " mode=" + std::to_string(mode) +
           " fullscreen=" + std::to_string(int(fullscreen)) + " sound=" +
           std::to_string(int(sound)) + "\n";
}

TEST_F(SettingsDialogTest, OpensCentredUntitledAndFixedInSize) {
    const Geometry dialog = windowGeometry(window_);
    EXPECT_NEAR(dialog.x, (1024 - dialog.width) / 2, 1);
    EXPECT_NEAR(dialog.y, (768 - dialog.height) / 2, 1);

    Display* display = XOpenDisplay(display_->name().c_str());
    ASSERT_NE(display, nullptr);
    XTextProperty title{};
    if (XGetWMName(display, window_, &title)) {
        EXPECT_EQ(title.nitems, 0u) << reinterpret_cast<const char*>(title.value);
        XFree(title.value);
    }
    XSizeHints hints{};
    long supplied = 0;
    ASSERT_TRUE(XGetWMNormalHints(display, window_, &hints, &supplied));
    EXPECT_TRUE((hints.flags & PMinSize) && (hints.flags & PMaxSize));
    EXPECT_EQ(hints.min_width, hints.max_width);
    EXPECT_EQ(hints.min_height, hints.max_height);

    // The Motif hints a window manager reads for the caption: move and close only,
    // a title and a border but no minimise or maximise box.
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    const Atom motifHints = XInternAtom(display, "_MOTIF_WM_HINTS", False);
    ASSERT_EQ(XGetWindowProperty(display, window_, motifHints, 0, 5, False, motifHints, &type,
                                 &format, &count, &remaining, &data),
              Success);
    ASSERT_EQ(count, 5u);
    const long* motif = reinterpret_cast<const long*>(data);
    enum : long { functionsGiven = 1, decorationsGiven = 2, move = 4, close = 32 };
    enum : long { border = 2, caption = 8, minimiseBox = 32, maximiseBox = 64, allDecorations = 1 };
    EXPECT_EQ(motif[0] & (functionsGiven | decorationsGiven), functionsGiven | decorationsGiven);
    EXPECT_EQ(motif[1], move | close);
    EXPECT_EQ(motif[2] & (border | caption), border | caption);
    EXPECT_EQ(motif[2] & (minimiseBox | maximiseBox | allDecorations), 0);
    XFree(data);
    XCloseDisplay(display);

    press("Return");
    EXPECT_EQ(waitForProgram(), 0);
}

// Keys pressed at once after the dialog appears, and what the program then reports.
struct KeyCase {
    const char* name;
    const char* keys;
    const char* expected;
};

class SettingsDialogKeys : public SettingsDialogTest,
                           public ::testing::WithParamInterface<KeyCase> {};

TEST_P(SettingsDialogKeys, EndTheDialogAsAViewerExpects) {
    press(GetParam().keys);
    EXPECT_EQ(waitForProgram(), 0);
    EXPECT_EQ(output(), GetParam().expected);
}

// Tab order: "Action", "Boring", "Fullscreen", "Sound"; the mode list is skipped.
INSTANTIATE_TEST_SUITE_P(
    , SettingsDialogKeys,
    ::testing::Values(
        KeyCase{"EnterAcceptsTheInitialChoices", "Return", "result=1 mode=1 fullscreen=1 sound=1\n"},
        KeyCase{"EnterOnBoringDismisses", "Tab Tab Return", "result=0 mode=1 fullscreen=1 sound=1\n"},
        KeyCase{"TabSkipsTheModeList", "Tab Tab Tab space Return",
                "result=1 mode=1 fullscreen=0 sound=1\n"},
        KeyCase{"FocusedBoxStillReadsOn", "Tab Tab Tab Tab Return",
                "result=1 mode=1 fullscreen=1 sound=1\n"},
        KeyCase{"ShiftTabWrapsToSound", "shift+Tab space Return",
                "result=1 mode=1 fullscreen=1 sound=0\n"},
        KeyCase{"AltF4Dismisses", "alt+F4", "result=0 mode=1 fullscreen=1 sound=1\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsDialogTest, EscapeLeavesTheDialogOpen) {
    press("Escape");
    EXPECT_EQ(waitForProgram(500ms), -1);
    EXPECT_FALSE(visibleWindowsOf(pid_, false).empty());
    press("Return");
    EXPECT_EQ(waitForProgram(), 0);
    EXPECT_EQ(output(), settingsLine(1, 1, true, true));
}

TEST_F(SettingsDialogTest, MouseChoicesAreWhatActionReports) {
    click(kSoundLabelPoint);
    chooseMode(3);
    press("Return");
    EXPECT_EQ(waitForProgram(), 0);
    EXPECT_EQ(output(), settingsLine(1, 3, true, false));
}

TEST_F(SettingsDialogTest, MouseChoosesTheFirstModeWindowed) {
    chooseMode(0);
    click(kFullscreenLabelPoint);
    click(kActionPoint);
    EXPECT_EQ(waitForProgram(), 0);
    EXPECT_EQ(output(), settingsLine(1, 0, false, true));
}

TEST_F(SettingsDialogTest, BoringEndsWithoutOpeningAnything) {
    WindowCreationWatch watch(display_->name());
    click(kBoringPoint);
    EXPECT_EQ(waitForProgram(), 0);
    EXPECT_EQ(output(), settingsLine(0, 1, true, true));
    EXPECT_EQ(watch.createdWindows(), 0);
}

TEST_F(SettingsDialogTest, CloseBoxEndsWithoutOpeningAnything) {
    WindowCreationWatch watch(display_->name());
    sendCloseRequest(display_->name(), window_);
    EXPECT_EQ(waitForProgram(), 0);
    EXPECT_EQ(output(), settingsLine(0, 1, true, true));
    EXPECT_EQ(watch.createdWindows(), 0);
}

}  // namespace
