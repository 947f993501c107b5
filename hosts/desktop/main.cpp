// The entry point: the command line decides between the show, a snapshot and
// a capture.
#include <cstdio>

#include "app/capture.h"
#include "app/command_line.h"
#include "app/offscreen_show.h"
#include "app/session.h"
#include "app/startup.h"
#include "platform/process.h"

int main(int argc, char** argv) {
    const app::CommandLine options = app::parseCommandLine(argc, argv);
    if (!options.valid) {
        std::fprintf(stderr, "morrowfade: %s\n%s", options.error.c_str(), app::usageText);
        return 2;
    }
    if (options.help) {
        std::fputs(app::usageText, stdout);
        return 0;
    }
    if (options.version) {
        std::printf("morrowfade %s\n", MORROWFADE_VERSION);
        return 0;
    }
    // Like the show, a snapshot ends the process at once: the GL and font
    // libraries keep what they loaded until the process is gone.
    app::Session session;
    // What writes files is checked before any output is opened: a picture in
    // a substitute face must not pass for the show.
    if ((options.frameSnapshot || options.capture) && !app::requireCompanionFiles(session)) return 1;
    if (options.frameSnapshot) platform::exitProcess(uint32_t(app::runFrameSnapshot(session, options)));
    if (options.capture) platform::exitProcess(uint32_t(app::runCapture(session, options)));
    return app::runShow(session, options);
}
