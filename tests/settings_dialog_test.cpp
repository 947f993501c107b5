// The settings dialog driven like a viewer would: the show's program on a private
// Xvfb display, xdotool for keys and clicks, and the settings the start-up reports.
// gtest comes first: Xlib's macros (None, Bool, Status) break its headers.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/x_server.h"

namespace {

using namespace std::chrono_literals;
using testsupport::ChildOptions;
using testsupport::ChildProcess;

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

constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;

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
    return std::system(("timeout 20 xdotool " + arguments + " >/dev/null 2>&1").c_str()) == 0;
}

// The visible windows that xdotool finds by `what` ("--classname ..."). One
// search can fail when a window vanishes while xdotool walks the tree (it ends on
// the X error), so searches are repeated until one finds something or the time
// is up.
std::vector<unsigned long> findWindows(const std::string& what, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        std::istringstream ids(capture("xdotool search --onlyvisible " + what + " 2>/dev/null"));
        std::vector<unsigned long> windows;
        for (unsigned long id; ids >> id;) windows.push_back(id);
        if (!windows.empty() || std::chrono::steady_clock::now() >= deadline) return windows;
        std::this_thread::sleep_for(50ms);
    }
}

// The program's windows: the dialog and, while it is open, the mode list.
std::vector<unsigned long> programWindows(std::chrono::milliseconds timeout = 0ms) {
    return findWindows("--classname '^morrowfade$'", timeout);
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

// Counts the windows created on the display from the moment it is made: the
// show's window, if the program goes on to open one, shows up here.
class WindowCreationWatch {
public:
    explicit WindowCreationWatch(const std::string& displayName)
        : display_(XOpenDisplay(displayName.c_str())) {
        if (display_) {
            XSelectInput(display_, DefaultRootWindow(display_), SubstructureNotifyMask);
            XSync(display_, False);
        }
    }
    ~WindowCreationWatch() {
        if (display_) XCloseDisplay(display_);
    }
    WindowCreationWatch(const WindowCreationWatch&) = delete;
    WindowCreationWatch& operator=(const WindowCreationWatch&) = delete;

    int createdWindows() {
        if (!display_) return -1;
        XSync(display_, False);
        while (XPending(display_)) {
            XEvent event;
            XNextEvent(display_, &event);
            if (event.type == CreateNotify) ++created_;
        }
        return created_;
    }

private:
    Display* display_;
    int created_ = 0;
};

std::string settingsLine(int mode, bool fullscreen, bool sound) {
    return "settings: mode=" + std::to_string(mode) + " fullscreen=" +
           std::to_string(int(fullscreen)) + " sound=" + std::to_string(int(sound)) + "\n";
}

testsupport::XServer* server = nullptr;

class SettingsDialogTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        server = new testsupport::XServer;
        if (!server->start(std::to_string(kScreenWidth) + "x" + std::to_string(kScreenHeight) +
                           "x24")) {
            delete server;
            server = nullptr;
            return;
        }
        // xdotool, run from here, works on the same display.
        setenv("DISPLAY", server->name().c_str(), 1);
        // A window that vanishes under a request must fail the test, not end it.
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    }
    static void TearDownTestSuite() {
        delete server;
        server = nullptr;
    }

    void SetUp() override { ASSERT_NE(server, nullptr) << "Xvfb did not start"; }

    // `settingsOnly`: the start-up reports its settings and ends right after the
    // dialog; otherwise the show goes on, in a directory it can start in.
    void start(std::vector<std::string> args = {}, bool settingsOnly = true,
               std::vector<std::string> environment = {}) {
        ChildOptions options;
        options.args = {MORROWFADE_EXE};
        options.args.insert(options.args.end(), args.begin(), args.end());
        options.environment = {"DISPLAY=" + server->name(), "SDL_VIDEODRIVER=",
                               "WAYLAND_DISPLAY=", "GDK_BACKEND=",
                               // On the sanitizer build the exit code also reports
                               // leaks; those of the system libraries behind GTK
                               // are not ours to fix.
                               "LSAN_OPTIONS=print_suppressions=0:suppressions=" MORROWFADE_LSAN_SUPPRESSIONS};
        if (settingsOnly) options.environment.push_back("MORROWFADE_TEST_SETTINGS_ONLY=1");
        options.environment.insert(options.environment.end(), environment.begin(),
                                   environment.end());
        if (!settingsOnly) {
            testsupport::prepareShowDirectory(directory_.path(), MORROWFADE_EXE);
            options.workingDirectory = directory_.path();
        }
        program_ = std::make_unique<ChildProcess>(options);
    }

    // Starts the program and waits for its dialog to show and take the keyboard;
    // false when it does not.
    [[nodiscard]] bool startDialog(std::vector<std::string> args = {}, bool settingsOnly = true) {
        start(std::move(args), settingsOnly);
        const auto windows = programWindows(20s);
        if (windows.empty()) {
            ADD_FAILURE() << "the dialog did not appear: " << errorOutput();
            return false;
        }
        dialog_ = windows.front();
        return xdotool("windowfocus --sync " + std::to_string(dialog_));
    }

    void press(const std::string& keys) { ASSERT_TRUE(xdotool("key " + keys)); }

    void clickAt(long x, long y) {
        ASSERT_TRUE(xdotool("mousemove --sync " + std::to_string(x) + " " + std::to_string(y) +
                            " click 1"));
    }
    void click(DialogPoint point) {
        const Geometry dialog = windowGeometry(dialog_);
        clickAt(dialog.x + point.x * dialog.width / 139, dialog.y + point.y * dialog.height / 71);
    }

    // Opens the mode list with the mouse and clicks entry `index` of its popup.
    void chooseMode(int index) {
        click(kModeListPoint);
        Geometry popup;
        for (int attempt = 0; attempt < 100 && popup.height < 50; ++attempt) {
            for (unsigned long id : programWindows()) {
                if (id != dialog_ && windowGeometry(id).height >= 50) popup = windowGeometry(id);
            }
            if (popup.height < 50) std::this_thread::sleep_for(20ms);
        }
        ASSERT_GE(popup.height, 50) << "the mode list did not open";
        clickAt(popup.x + popup.width / 2, popup.y + popup.height * (2 * index + 1) / 10);
    }

    int waitForExit() { return program_->waitForExit(30); }
    const std::string& errorOutput() { return program_->standardError(); }

    std::unique_ptr<ChildProcess> program_;
    testsupport::TemporaryDirectory directory_;
    unsigned long dialog_ = 0;
};

TEST_F(SettingsDialogTest, OpensCentredUntitledWithOnlyACloseBox) {
    ASSERT_TRUE(startDialog());
    const Geometry dialog = windowGeometry(dialog_);
    EXPECT_NEAR(dialog.x, (kScreenWidth - dialog.width) / 2, 1);
    EXPECT_NEAR(dialog.y, (kScreenHeight - dialog.height) / 2, 1);

    Display* display = XOpenDisplay(server->name().c_str());
    ASSERT_NE(display, nullptr);
    XTextProperty title{};
    if (XGetWMName(display, dialog_, &title)) {
        EXPECT_EQ(title.nitems, 0u) << reinterpret_cast<const char*>(title.value);
        XFree(title.value);
    }
    // Not resizable: the smallest and the largest size are the same.
    XSizeHints hints{};
    long supplied = 0;
    ASSERT_TRUE(XGetWMNormalHints(display, dialog_, &hints, &supplied));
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
    ASSERT_EQ(XGetWindowProperty(display, dialog_, motifHints, 0, 5, False, motifHints, &type,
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
    EXPECT_EQ(waitForExit(), 0);
}

// Keys pressed at once after the dialog appears, and the settings the start-up
// then goes on with (none: the program ended there).
struct KeyCase {
    const char* name;
    const char* keys;
    const char* settings;
};

void PrintTo(const KeyCase& keyCase, std::ostream* out) { *out << keyCase.keys; }

class SettingsDialogKeys : public SettingsDialogTest,
                           public ::testing::WithParamInterface<KeyCase> {};

TEST_P(SettingsDialogKeys, EndTheDialogAsAViewerExpects) {
    ASSERT_TRUE(startDialog());
    press(GetParam().keys);
    EXPECT_EQ(waitForExit(), 0);
    EXPECT_EQ(errorOutput(), GetParam().settings);
}

// Tab order: "Action", "Boring", "Fullscreen", "Sound"; the mode list is skipped.
INSTANTIATE_TEST_SUITE_P(
    , SettingsDialogKeys,
    ::testing::Values(
        KeyCase{"EnterAcceptsTheInitialChoices", "Return", "settings: mode=1 fullscreen=1 sound=1\n"},
        KeyCase{"EnterOnBoringDismisses", "Tab Tab Return", ""},
        KeyCase{"TabSkipsTheModeList", "Tab Tab Tab space Return",
                "settings: mode=1 fullscreen=0 sound=1\n"},
        KeyCase{"FocusedBoxStillReadsOn", "Tab Tab Tab Tab Return",
                "settings: mode=1 fullscreen=1 sound=1\n"},
        KeyCase{"ShiftTabWrapsToSound", "shift+Tab space Return",
                "settings: mode=1 fullscreen=1 sound=0\n"},
        KeyCase{"AltF4Dismisses", "alt+F4", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsDialogTest, EscapeLeavesTheDialogOpen) {
    ASSERT_TRUE(startDialog());
    press("Escape");
    std::this_thread::sleep_for(500ms);
    EXPECT_TRUE(program_->running());
    EXPECT_FALSE(programWindows().empty());
    press("Return");
    EXPECT_EQ(waitForExit(), 0);
    EXPECT_EQ(errorOutput(), settingsLine(1, true, true));
}

TEST_F(SettingsDialogTest, MouseChoicesAreWhatActionReports) {
    ASSERT_TRUE(startDialog());
    click(kSoundLabelPoint);
    chooseMode(3);
    press("Return");
    EXPECT_EQ(waitForExit(), 0);
    EXPECT_EQ(errorOutput(), settingsLine(3, true, false));
}

TEST_F(SettingsDialogTest, MouseChoosesTheFirstModeWindowed) {
    ASSERT_TRUE(startDialog());
    chooseMode(0);
    click(kFullscreenLabelPoint);
    click(kActionPoint);
    EXPECT_EQ(waitForExit(), 0);
    EXPECT_EQ(errorOutput(), settingsLine(0, false, true));
}

// Dismissing ends the program before the font, the window or the sound: nothing
// is created after the dialog, and nothing is said.
TEST_F(SettingsDialogTest, BoringEndsWithoutOpeningAnything) {
    ASSERT_TRUE(startDialog({}, false));
    WindowCreationWatch watch(server->name());
    click(kBoringPoint);
    EXPECT_EQ(waitForExit(), 0);
    EXPECT_EQ(watch.createdWindows(), 0);
    EXPECT_EQ(errorOutput(), "");
}

TEST_F(SettingsDialogTest, CloseBoxEndsWithoutOpeningAnything) {
    ASSERT_TRUE(startDialog({}, false));
    WindowCreationWatch watch(server->name());
    testsupport::sendCloseRequest(server->name(), dialog_);
    EXPECT_EQ(waitForExit(), 0);
    EXPECT_EQ(watch.createdWindows(), 0);
    EXPECT_EQ(errorOutput(), "");
}

// With the dialog's own choices (800x600, fullscreen, sound) Enter goes on to
// the show even though the test server offers no 800x600 mode: the show then
// covers the screen at its own size.
TEST_F(SettingsDialogTest, EnterWithTheInitialChoicesShowsTheShowOnAnyDisplay) {
    ASSERT_TRUE(startDialog({}, false));
    press("Return");
    const auto shows = findWindows("--name '^demo$'", 30s);
    ASSERT_FALSE(shows.empty()) << program_->standardError();
    const Geometry show = windowGeometry(shows.front());
    EXPECT_EQ(show.x, 0);
    EXPECT_EQ(show.y, 0);
    EXPECT_EQ(show.width, kScreenWidth);
    EXPECT_EQ(show.height, kScreenHeight);
    EXPECT_NE(program_->standardError().find("cannot switch to 800x600"), std::string::npos)
        << program_->standardError();
    program_.reset();  // the show itself is tested elsewhere
}

// "Action" with "Fullscreen" unticked goes on to the show in a window.
TEST_F(SettingsDialogTest, ActionGoesOnToTheShow) {
    ASSERT_TRUE(startDialog({}, false));
    WindowCreationWatch watch(server->name());
    press("Tab Tab Tab space Return");
    EXPECT_FALSE(findWindows("--name '^demo$'", 30s).empty()) << program_->standardError();
    EXPECT_GT(watch.createdWindows(), 0);
    program_.reset();  // the show itself is tested elsewhere
}

// With any settings option there is no dialog; --dialog brings it back, and the
// options then stand only where no dialog can be shown.
TEST_F(SettingsDialogTest, OptionsSkipTheDialog) {
    WindowCreationWatch watch(server->name());
    start({"--mode", "2", "--no-sound"});
    EXPECT_EQ(waitForExit(), 0);
    EXPECT_EQ(errorOutput(), settingsLine(2, false, false));
    EXPECT_EQ(watch.createdWindows(), 0);
}

TEST_F(SettingsDialogTest, DialogOptionShowsTheDialogAllTheSame) {
    ASSERT_TRUE(startDialog({"--mode", "2", "--no-sound", "--dialog"}));
    press("Return");
    EXPECT_EQ(waitForExit(), 0);
    EXPECT_EQ(errorOutput(), settingsLine(1, true, true));
}

TEST_F(SettingsDialogTest, WithoutADialogTheInitialSettingsStand) {
    // GTK finds no Wayland compositor, while SDL still has the X display.
    const testsupport::TemporaryDirectory emptyRuntime;
    const std::vector<std::string> noGtkDisplay = {"GDK_BACKEND=wayland",
                                                   "XDG_RUNTIME_DIR=" + emptyRuntime.path()};
    start({}, true, noGtkDisplay);
    EXPECT_EQ(waitForExit(), 0);
    EXPECT_EQ(errorOutput(), settingsLine(0, false, true));

    start({"--dialog", "--mode", "4", "--fullscreen"}, true, noGtkDisplay);
    EXPECT_EQ(waitForExit(), 0);
    EXPECT_EQ(errorOutput(), settingsLine(4, true, true));
}

}  // namespace
