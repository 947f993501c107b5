// The show without a display, and the still frame drawn by it.
#include "app/offscreen_show.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/frame_pixels.h"
#include "app/frame_steps.h"
#include "app/main_window.h"
#include "platform/gl.h"
#include "platform/message_box.h"
#include "platform/output_file.h"
#include "platform/png_file.h"
#include "platform/process.h"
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

int reportInterrupted(const std::string& path) {
    std::fprintf(stderr, "morrowfade: %s: interrupted; nothing was written\n", path.c_str());
    return 128 + platform::endRequest();
}

int runFrameSnapshot(Session& session, const CommandLine& options) {
    const std::string& path = options.outputPath;
    // The PNG goes beside the target first and replaces it only when whole; a
    // place that cannot be written is refused before anything is drawn. From
    // here on an end request abandons it instead of finishing the frame.
    platform::catchEndRequests();
    platform::OutputFile output;
    const platform::OutputFileGuard abandonUnlessCommitted(output);
    std::string why;
    if (!platform::openOutputFile(path, output, why)) {
        if (platform::endRequest() != 0) return reportInterrupted(path);
        std::fprintf(stderr, "morrowfade: %s: cannot write: %s\n", path.c_str(), why.c_str());
        return 1;
    }
    // The PNG writer opens the file by its name.
    std::fclose(output.stream);
    output.stream = nullptr;

    if (!startOffscreenShow(session, options)) return platform::endRequest() != 0 ? reportInterrupted(path) : 1;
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
    if (platform::endRequest() != 0) return reportInterrupted(path);
    show->drawFrame(show->showTime);
    glFinish();
    if (platform::endRequest() != 0) return reportInterrupted(path);
    int32_t width = 0, height = 0;
    offscreenFrameSize(session, width, height);
    const std::vector<uint8_t> rgb = readFrameRgb(width, height);
    destroyShow(session);

    errno = 0;
    const bool written = platform::writePngFile(output.writtenPath.c_str(), width, height, rgb.data());
    // The last moment to take the request: past the commit the frame is the user's.
    if (platform::endRequest() != 0) return reportInterrupted(path);
    if (!written) why = errno != 0 ? std::strerror(errno) : "the picture could not be encoded";
    if (!written || !platform::commitOutputFile(output, why)) {
        std::fprintf(stderr, "morrowfade: %s: cannot write: %s\n", path.c_str(), why.c_str());
        return 1;
    }
    return 0;
}

}  // namespace app
