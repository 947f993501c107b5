// The main thread from start to end: settings, companion font, window, Show,
// music, then the polling message loop that renders whenever the queue is empty.
#include "app/startup.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <system_error>
#include <vector>

#include "app/capture.h"
#include "app/main_window.h"
#include "app/show_music.h"
#include "app/startup_settings.h"
#include "app/system_message.h"
#include "platform/dialog.h"
#include "platform/gl.h"
#include "platform/memory.h"
#include "platform/message_box.h"
#include "platform/png_file.h"
#include "platform/process.h"
#include "platform/text.h"
#include "platform/window.h"
#include "visuals/timeline.h"

namespace app {
namespace {

// False when the viewer dismissed the dialog. A dialog that cannot be created
// leaves the initial settings in force, or those of the options with --dialog.
bool chooseSettings(StartupSettings& startupSettings, const CommandLine& options) {
    options.applyTo(startupSettings);
    if (options.skipsDialog()) return true;
    platform::SettingsChoices choices{startupSettings.modeIndex, startupSettings.fullscreen,
                                      startupSettings.soundEnabled};
    const int result = platform::runSettingsDialog(modeNames, modeCount, choices);
    if (result == platform::dialogDismissed) return false;
    if (result == platform::dialogAccepted) {
        startupSettings.modeIndex = choices.modeIndex;
        startupSettings.fullscreen = choices.fullscreen;
        startupSettings.soundEnabled = choices.soundEnabled;
    }
    return true;
}

// Without the face the slides fall back to whatever the system substitutes, so
// the show goes on after the message.
void registerCompanionFont() {
    if (platform::addFontResource("CYRN____.TTF") != 0) {
        platform::broadcastFontChange();
    } else {
        // The box keeps its words; whoever reads the terminal learns what to do.
        std::error_code error;
        std::fprintf(stderr, "morrowfade: the font file CYRN____.TTF is missing from %s or unusable\n",
                     std::filesystem::current_path(error).string().c_str());
        showSystemMessage("font error");
    }
}

// Allocates the Show, makes its Renderer's context and content, and gives it
// the mode's size. The results of init are not consulted: without a context the
// frames draw nothing, but the show time, the music and the end run on time.
// Returns false only when there is no memory for the Show itself.
bool createShow(Session& session) {
    void* block = platform::shellAlloc(sizeof(visuals::Show));
    session.show = block ? new (block) visuals::Show() : nullptr;
    if (!session.show) return false;
    session.show->init(session.window);
    // The size messages of window creation found no Renderer; this is its first
    // size: the mode's, or the desktop's with the show letterboxed in it.
    if (session.letterboxed) {
        int32_t width = 0, height = 0;
        platform::getClientSize(session.window, width, height);
        sizeRenderer(session, width, height);
    } else {
        const int32_t mode = session.settings.modeIndex;
        session.show->renderer.setSize(modeWidths[mode], modeHeights[mode]);
    }
    return true;
}

void destroyShow(Session& session) {
    if (!session.show) return;
    session.show->renderer.releaseContext();
    session.show->~Show();
    platform::shellFree(session.show);
    session.show = nullptr;
}

// The loop, the teardown and the rest of the show assume a Show, and a
// block of a few hundred bytes that cannot be had leaves nothing sensible to
// run: say so and end as a failure.
[[noreturn]] void endForWantOfMemory() {
    showSystemMessage("not enough memory to start the show");
    platform::exitProcess(1);
}

}  // namespace

ShowStart startShow(Session& session, const CommandLine& options) {
    StartupSettings& startupSettings = session.settings;
    if (!platform::openDisplay(platform::DisplayTarget::screen)) {
        std::fprintf(stderr,
                     "morrowfade: no display to play the show on (%s); "
                     "to render without a display: morrowfade --capture FILE.mp4, or --frame SECONDS -o FILE.png\n",
                     platform::displayError());
        return ShowStart::noDisplay;
    }
    if (!chooseSettings(startupSettings, options)) return ShowStart::dismissed;
    // Tests of the dialog and the options read the outcome here and end before
    // anything else is opened.
    if (std::getenv("MORROWFADE_TEST_SETTINGS_ONLY")) {
        std::fprintf(stderr, "settings: mode=%d fullscreen=%d sound=%d\n",
                     int(startupSettings.modeIndex), int(startupSettings.fullscreen),
                     int(startupSettings.soundEnabled));
        return ShowStart::dismissed;
    }
    registerCompanionFont();
    // A window that cannot be made ends the show through the quit request,
    // which the loop removes before it ever renders a frame.
    if (!createMainWindow(session, options.outputWidth, options.outputHeight)) platform::postQuitMessage(0);
    if (!createShow(session)) endForWantOfMemory();
    if (startupSettings.soundEnabled) startMusic(session);
    // Loading the song is not part of the show: the clock starts after it.
    session.show->renderer.clock.restart();
    return ShowStart::started;
}

LoopPass runLoopPass(Session& session) {
    // Messages come first: a frame is rendered only on a pass that finds the
    // queue empty, and a pass handles exactly one message.
    platform::WindowMessage message;
    if (platform::peekMessage(message)) {
        if (message.kind == platform::MessageKind::quit) return LoopPass::quit;
        platform::dispatchMessage(message);
        return LoopPass::message;
    }
    session.show->renderFrame();
    return LoopPass::frame;
}

void endShow(Session& session) {
    stopMusic(session);
    destroyShow(session);
}

int runShow(Session& session, const CommandLine& options) {
    switch (startShow(session, options)) {
    case ShowStart::noDisplay:
        return 2;
    case ShowStart::dismissed:
        return 0;
    case ShowStart::started:
        break;
    }
    while (runLoopPass(session) != LoopPass::quit) {
    }
    // The window, the font and a song still playing go with the process.
    destroyShow(session);
    platform::exitProcess(0);
}

bool startOffscreenShow(Session& session, const CommandLine& options) {
    StartupSettings& startupSettings = session.settings;
    platform::sendMessagesToStandardError(true);
    if (!platform::openDisplay(platform::DisplayTarget::offscreen)) {
        std::fprintf(stderr, "morrowfade: cannot render offscreen: %s\n", platform::displayError());
        return false;
    }
    // Offscreen frames are windowed whatever else was asked for; the callers
    // decide about the sound.
    options.applyTo(startupSettings);
    startupSettings.fullscreen = false;
    registerCompanionFont();
    if (!createMainWindow(session, options.outputWidth, options.outputHeight)) {
        std::fprintf(stderr, "morrowfade: cannot create the offscreen window\n");
        return false;
    }
    if (!createShow(session)) endForWantOfMemory();
    if (!session.show->renderer.hglrc) {
        std::fprintf(stderr, "morrowfade: no OpenGL context for the offscreen window\n");
        destroyShow(session);
        return false;
    }
    return true;
}

void endOffscreenShow(Session& session) { destroyShow(session); }

void offscreenFrameSize(const Session& session, int32_t& width, int32_t& height) {
    if (session.letterboxed) {
        platform::getClientSize(session.window, width, height);
    } else {
        width = session.show->renderer.width;
        height = session.show->renderer.height;
    }
}

std::vector<uint8_t> readFrameRgb(const Session& session) {
    int32_t width = 0, height = 0;
    offscreenFrameSize(session, width, height);
    const size_t rowBytes = size_t(width) * 3;
    std::vector<uint8_t> bottomUp(rowBytes * size_t(height));
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, bottomUp.data());
    std::vector<uint8_t> topDown(bottomUp.size());
    for (int32_t y = 0; y < height; ++y) {
        std::copy_n(bottomUp.data() + size_t(height - 1 - y) * rowBytes, rowBytes, topDown.data() + size_t(y) * rowBytes);
    }
    return topDown;
}

int runFrameSnapshot(Session& session, const CommandLine& options) {
    if (!startOffscreenShow(session, options)) return 1;
    session.settings.soundEnabled = false;
    visuals::Show* show = session.show;

    FrameSteps steps;
    if (options.framesPerSecond) {
        // Exactly what the capture draws at that time: its show time, reached
        // in its steps, and the streaks of all the frames before.
        steps.drive(*show, *options.framesPerSecond);
        steps.skipTo(*show, std::llround(double(options.frameSeconds) * *options.framesPerSecond));
    } else {
        // The random generator stands as initialisation left it, so the streaks
        // are the same in every snapshot of one build.
        show->showTime = options.frameSeconds;
    }
    show->drawFrame(show->showTime);
    glFinish();
    int32_t width = 0, height = 0;
    offscreenFrameSize(session, width, height);
    const std::vector<uint8_t> rgb = readFrameRgb(session);
    destroyShow(session);

    if (!platform::writePngFile(options.outputPath.c_str(), width, height, rgb.data())) {
        std::fprintf(stderr, "morrowfade: cannot write %s\n", options.outputPath.c_str());
        return 1;
    }
    return 0;
}

}  // namespace app
