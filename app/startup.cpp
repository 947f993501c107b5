// The main thread from start to end: settings, companion font, window, Show,
// music, then the polling message loop that renders whenever the queue is empty.
#include "app/startup.h"

#include <cstdio>
#include <cstdlib>

#include "app/main_window.h"
#include "app/show_music.h"
#include "platform/dialog.h"
#include "platform/gl_context.h"
#include "platform/process.h"
#include "platform/window.h"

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

// Frames that do not wait for the display come faster than it shows them,
// tear, and keep a core busy.
void requestDisplayRefresh(const Session& session, const CommandLine& options) {
    if (!session.show->renderer.surface.context) return;
    const platform::SwapWait wait = options.noVsync ? platform::SwapWait::none : platform::SwapWait::displayRefresh;
    if (!platform::requestSwapWait(wait) && wait == platform::SwapWait::displayRefresh) {
        std::fprintf(stderr, "morrowfade: the display driver does not let frames wait for the display's refresh; "
                             "the show draws as many as it can\n");
    }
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
    registerCompanionFont(session);
    // A window that cannot be made ends the show through the quit request,
    // which the loop removes before it ever renders a frame.
    if (!createMainWindow(session, options.outputWidth, options.outputHeight)) platform::postQuitMessage(0);
    if (!createShow(session)) endForWantOfMemory();
    requestDisplayRefresh(session, options);
    if (startupSettings.soundEnabled) startMusic(session);
    // Loading the song is not part of the show: the clock starts after it.
    session.show->clock.restart();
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

}  // namespace app
