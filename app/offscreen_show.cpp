// The show without a display, and the still frame drawn by it.
#include "app/offscreen_show.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "app/frame_pixels.h"
#include "app/frame_steps.h"
#include "app/main_window.h"
#include "platform/gl.h"
#include "platform/message_box.h"
#include "platform/png_file.h"
#include "platform/window.h"

namespace app {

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
    registerCompanionFont(session);
    if (!createMainWindow(session, options.outputWidth, options.outputHeight)) {
        std::fprintf(stderr, "morrowfade: cannot create the offscreen window\n");
        return false;
    }
    if (!createShow(session)) endForWantOfMemory();
    if (!session.show->renderer.surface.context) {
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
        width = session.show->renderer.surface.width;
        height = session.show->renderer.surface.height;
    }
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
    const std::vector<uint8_t> rgb = readFrameRgb(width, height);
    destroyShow(session);

    if (!platform::writePngFile(options.outputPath.c_str(), width, height, rgb.data())) {
        std::fprintf(stderr, "morrowfade: cannot write %s\n", options.outputPath.c_str());
        return 1;
    }
    return 0;
}

}  // namespace app
