// The show in a real window on an X server of its own (Xvfb): the window opens
// at the mode's size, Escape and the close box end the program with 0, the show
// ends by itself after 94 s, and the viewport follows a resize.
// gtest comes first: Xlib's macros (None, Bool, Status) break its headers.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/x_server.h"

namespace {

using testsupport::ChildOptions;
using testsupport::ChildProcess;

testsupport::XServer* server = nullptr;

class ShowWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        server = new testsupport::XServer;
        server->start();
        // A window that vanishes under a request must fail the test, not end it.
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    }
    static void TearDownTestSuite() {
        delete server;
        server = nullptr;
    }

    void SetUp() override {
        ASSERT_FALSE(server->name().empty()) << "Xvfb did not start";
        display = XOpenDisplay(server->name().c_str());
        ASSERT_NE(display, nullptr);
        testsupport::prepareShowDirectory(dir.path(), MORROWFADE_EXE);
    }
    void TearDown() override {
        show.reset();
        if (display) XCloseDisplay(display);
    }

    void start(std::vector<std::string> args, std::string clockRate = "") {
        ChildOptions options;
        options.args = {program};
        options.args.insert(options.args.end(), args.begin(), args.end());
        options.workingDirectory = dir.path();
        options.environment = {"DISPLAY=" + server->name(), "SDL_VIDEODRIVER=", "WAYLAND_DISPLAY="};
        if (!clockRate.empty()) options.environment.push_back("MORROWFADE_TEST_CLOCK_RATE=" + clockRate);
        show = std::make_unique<ChildProcess>(options);
    }

    // The top-level window titled "demo", once it is mapped.
    Window findShowWindow(double timeoutSeconds = 30) { return findWindowTitled("demo", timeoutSeconds); }

    Window findWindowTitled(const char* wanted, double timeoutSeconds = 30) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
        while (std::chrono::steady_clock::now() < deadline && show->running()) {
            Window root = 0, parent = 0, *children = nullptr;
            unsigned count = 0;
            Window found = 0;
            if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
                for (unsigned i = 0; i < count && !found; ++i) {
                    // SDL's message boxes name themselves in UTF-8, which
                    // XFetchName does not return; the titles here are ASCII.
                    XTextProperty name{};
                    XWindowAttributes attributes;
                    if (XGetWMName(display, children[i], &name) && name.value) {
                        const char* title = reinterpret_cast<const char*>(name.value);
                        if (std::strcmp(title, wanted) == 0 && XGetWindowAttributes(display, children[i], &attributes) &&
                            attributes.map_state == IsViewable) {
                            found = children[i];
                        }
                        XFree(name.value);
                    }
                }
                if (children) XFree(children);
            }
            if (found) return found;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return 0;
    }

    // A key press and release sent to the window, as a keyboard would.
    void pressKey(Window window, KeySym key) {
        XEvent event{};
        event.xkey.display = display;
        event.xkey.window = window;
        event.xkey.root = DefaultRootWindow(display);
        event.xkey.time = CurrentTime;
        event.xkey.same_screen = True;
        event.xkey.keycode = XKeysymToKeycode(display, key);
        event.xkey.type = KeyPress;
        XSendEvent(display, window, True, KeyPressMask, &event);
        event.xkey.type = KeyRelease;
        XSendEvent(display, window, True, KeyReleaseMask, &event);
        XFlush(display);
    }

    // Pixels of a rectangle of the window as 0xRRGGBB; empty when it cannot be read.
    std::vector<unsigned long> grab(Window window, int x, int y, int width, int height) {
        std::vector<unsigned long> pixels;
        XImage* image = XGetImage(display, window, x, y, unsigned(width), unsigned(height), AllPlanes, ZPixmap);
        if (!image) return pixels;
        for (int j = 0; j < height; ++j) {
            for (int i = 0; i < width; ++i) pixels.push_back(XGetPixel(image, i, j) & 0xFFFFFF);
        }
        XDestroyImage(image);
        return pixels;
    }

    // Waits until the show has drawn a frame into `inside` and left every pixel
    // of `outside` black; false when that does not happen in time.
    struct Rect {
        int x, y, width, height;
    };
    bool waitForBars(Window window, const std::vector<Rect>& outside, const std::vector<Rect>& inside) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline && show->running()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            bool matches = true;
            for (const Rect& r : outside) {
                const std::vector<unsigned long> pixels = grab(window, r.x, r.y, r.width, r.height);
                matches = matches && !pixels.empty();
                for (unsigned long pixel : pixels) matches = matches && pixel == 0;
            }
            // The backdrop and the faint streaks are never pure black.
            for (const Rect& r : inside) {
                const std::vector<unsigned long> pixels = grab(window, r.x, r.y, r.width, r.height);
                matches = matches && !pixels.empty();
                for (unsigned long pixel : pixels) matches = matches && pixel != 0;
            }
            if (matches) return true;
        }
        return false;
    }

    // The program looks for its companion files beside itself too: where one
    // must be missing, a copy runs from a directory without them.
    void runCopyAlone() { program = testsupport::copyProgram(programDir.path(), MORROWFADE_EXE); }

    Display* display = nullptr;
    testsupport::TemporaryDirectory dir;
    testsupport::TemporaryDirectory programDir;
    std::string program = MORROWFADE_EXE;
    std::unique_ptr<ChildProcess> show;
};

TEST_F(ShowWindowTest, OpensAtTheModeSizeInTheTopLeftCornerAndQuitsOnEscape) {
    start({"--mode", "1", "--no-sound"});
    const Window window = findShowWindow();
    ASSERT_NE(window, 0u) << show->standardError();
    XWindowAttributes attributes;
    ASSERT_TRUE(XGetWindowAttributes(display, window, &attributes));
    EXPECT_EQ(attributes.width, 800);
    EXPECT_EQ(attributes.height, 600);
    int x = -1, y = -1;
    Window child;
    XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);

    ASSERT_TRUE(show->running()) << show->standardError();
    pressKey(window, XK_space);  // other keys are swallowed
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(show->running());
    pressKey(window, XK_Escape);
    EXPECT_EQ(show->waitForExit(20), 0) << show->standardError();
}

TEST_F(ShowWindowTest, QuitsOnTheCloseBox) {
    start({"--no-sound"});
    const Window window = findShowWindow();
    ASSERT_NE(window, 0u) << show->standardError();
    testsupport::sendCloseRequest(server->name(), window);
    EXPECT_EQ(show->waitForExit(20), 0) << show->standardError();
}

TEST_F(ShowWindowTest, EndsByItselfAfter94Seconds) {
    // The show's clock runs 25 times as fast: 94 s of show in under 4 s.
    start({"--no-sound"}, "25");
    ASSERT_NE(findShowWindow(), 0u) << show->standardError();
    EXPECT_EQ(show->waitForExit(60), 0) << show->standardError();
}

TEST_F(ShowWindowTest, ViewportFollowsAResize) {
    start({"--mode", "0", "--no-sound"});
    const Window window = findShowWindow();
    ASSERT_NE(window, 0u) << show->standardError();
    XResizeWindow(display, window, 800, 600);
    XSync(display, False);

    // The strip along the top lies outside the old 640 x 480 viewport, which sat
    // bottom-left. The frame clears the whole drawable whatever the viewport, so
    // with a stale viewport the strip keeps the bare clear colour; once the
    // viewport follows, the show draws there too (streaks, slides, picture).
    // Black would mean the drawable itself did not grow.
    constexpr unsigned long clearColour = 0x2B292E;  // (0.17, 0.16, 0.18) in 8 bits
    bool drawnInto = false;
    size_t black = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!drawnInto && std::chrono::steady_clock::now() < deadline && show->running()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const std::vector<unsigned long> strip = grab(window, 0, 0, 800, 100);
        if (strip.empty()) continue;
        size_t drawn = 0;
        black = 0;
        for (unsigned long pixel : strip) {
            black += pixel == 0;
            drawn += pixel != 0 && pixel != clearColour;
        }
        drawnInto = drawn >= 50 && black == 0;
    }
    EXPECT_TRUE(drawnInto) << "nothing was drawn outside the old viewport (" << black << " black pixels)";
    pressKey(window, XK_Escape);
    EXPECT_EQ(show->waitForExit(20), 0) << show->standardError();
}

// The test server offers 1280 x 1024 only. A fullscreen mode it lacks must
// still show the show: over the whole screen, at the mode's 4:3 between black
// bars, and at the right shape again after the window is resized.
TEST_F(ShowWindowTest, FullscreenInAModeTheDisplayLacksCoversItLetterboxed) {
    start({"--fullscreen", "--mode", "1", "--no-sound"});
    const Window window = findShowWindow();
    ASSERT_NE(window, 0u) << show->standardError();
    XWindowAttributes attributes;
    ASSERT_TRUE(XGetWindowAttributes(display, window, &attributes));
    EXPECT_EQ(attributes.width, 1280);
    EXPECT_EQ(attributes.height, 1024);
    EXPECT_NE(show->standardError().find("cannot switch to 800x600"), std::string::npos) << show->standardError();

    // 1280 x 960 in the middle: 32 rows of black above and below.
    EXPECT_TRUE(waitForBars(window, {{0, 0, 1280, 32}, {0, 992, 1280, 32}},
                            {{0, 32, 1280, 4}, {0, 988, 1280, 4}, {0, 32, 4, 960}, {1276, 32, 4, 960}}))
        << "no 1280 x 960 frame between black bars";

    // A wide window: 960 x 720 in the middle, 160 columns of black at each side.
    XResizeWindow(display, window, 1280, 720);
    XSync(display, False);
    EXPECT_TRUE(waitForBars(window, {{0, 0, 160, 720}, {1120, 0, 160, 720}},
                            {{160, 0, 4, 720}, {1116, 0, 4, 720}, {160, 0, 960, 4}, {160, 716, 960, 4}}))
        << "no 960 x 720 frame between black bars after the resize";

    pressKey(window, XK_Escape);
    EXPECT_EQ(show->waitForExit(20), 0) << show->standardError();
}

// Without "donotdelete" the show tells the viewer and, once the box is
// dismissed, quits by itself. The box draws with the desktop's fonts: the test
// server has no X core fonts beyond its built-in ones.
TEST_F(ShowWindowTest, WithoutTheMarkerFileTheShowSaysSoAndQuits) {
    std::filesystem::remove(dir.path() + "/donotdelete");
    runCopyAlone();
    start({"--no-sound"});
    const Window box = findWindowTitled("Zarvo system message");
    ASSERT_NE(box, 0u) << show->standardError();
    EXPECT_TRUE(show->running());
    EXPECT_NE(show->standardError().find("donotdelete is missing from " + dir.path()), std::string::npos)
        << show->standardError();
    // GTK reads the keyboard through the input extension, which events sent by
    // XSendEvent do not reach: xdotool types as a keyboard would.
    const std::string enter = "DISPLAY=" + server->name() + " timeout 20 xdotool windowfocus --sync " +
                              std::to_string(box) + " key Return >/dev/null 2>&1";
    EXPECT_EQ(std::system(enter.c_str()), 0);
    EXPECT_EQ(show->waitForExit(20), 0) << show->standardError();
}

// The show asks for frames that wait for the display's refresh unless told
// not to. The test server's GL offers no swap control at all, so the request
// shows itself in the refusal the program reports.
TEST_F(ShowWindowTest, AsksForTheDisplaysRefreshUnlessToldNotTo) {
    const struct {
        std::vector<std::string> args;
        bool asks;
    } cases[] = {{{"--no-sound"}, true}, {{"--no-sound", "--no-vsync"}, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.back());
        start(c.args);
        const Window window = findShowWindow();
        ASSERT_NE(window, 0u) << show->standardError();
        pressKey(window, XK_Escape);
        ASSERT_EQ(show->waitForExit(20), 0) << show->standardError();
        EXPECT_EQ(show->standardError().find("does not let frames wait for the display's refresh") != std::string::npos,
                  c.asks)
            << show->standardError();
    }
}

// The session's request to end does not wait for the viewer: a box open or the
// show running, SIGTERM and SIGINT end the program at once, as the signal would.
TEST_F(ShowWindowTest, TerminationSignalsEndBoxesAndTheShowAtOnce) {
    struct Case {
        const char* what;
        const char* missingFile;  // nullptr: no box, the show runs
        int signal;
    };
    const Case cases[] = {
        {"the marker's box", "donotdelete", SIGTERM},
        {"the font's box", "CYRN____.TTF", SIGINT},
        {"the fullscreen show", nullptr, SIGTERM},
    };
    runCopyAlone();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::prepareShowDirectory(dir.path(), MORROWFADE_EXE);
        if (c.missingFile) std::filesystem::remove(dir.path() + "/" + c.missingFile);
        start(c.missingFile ? std::vector<std::string>{"--no-sound"}
                            : std::vector<std::string>{"--fullscreen", "--mode", "2", "--no-sound"});
        const Window window = findWindowTitled(c.missingFile ? "Zarvo system message" : "demo");
        ASSERT_NE(window, 0u) << show->standardError();
        if (c.missingFile) {
            EXPECT_NE(show->standardError().find(std::string(c.missingFile) + " is missing from " + dir.path()),
                      std::string::npos)
                << show->standardError();
        }
        show->sendSignal(c.signal);
        // A box ends at once; the show first finishes the frame it is drawing
        // and tears its window and context down, which a busy machine slows.
        EXPECT_EQ(show->waitForExit(c.missingFile ? 1.0 : 3.0), -2) << show->standardError();
        EXPECT_EQ(show->endingSignal(), c.signal);
    }
}

}  // namespace
