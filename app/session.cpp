// What the live show and the offscreen one share: the companion font, the
// Show made and released on the session's window.
#include "app/session.h"

#include <cstdio>
#include <filesystem>
#include <new>
#include <system_error>

#include "app/main_window.h"
#include "app/system_message.h"
#include "platform/memory.h"
#include "platform/process.h"
#include "platform/text.h"
#include "platform/window.h"

namespace app {
namespace {

// The marker is only opened, never read, and stays open for the life of the
// process. Without it the show quits as soon as its loop runs, but every
// texture is still built first.
void checkMarkerFile() {
    if (std::fopen("donotdelete", "rb")) return;
    // The box keeps its words; whoever reads the terminal learns what to do.
    std::error_code error;
    std::fprintf(stderr, "morrowfade: the marker file donotdelete is missing from %s\n",
                 std::filesystem::current_path(error).string().c_str());
    showSystemMessage("Give me some file for food =)");
    platform::postQuitMessage(0);
}

// A picture missing or of another shape is not shown (its frames stay dark);
// the viewer is told which.
void reportPicture(const visuals::PictureLoad& load) {
    char message[160];
    switch (load.outcome) {
    case visuals::PictureLoad::Outcome::loaded:
        return;
    case visuals::PictureLoad::Outcome::missing:
        std::snprintf(message, sizeof message, "The background picture (resource %d) is missing.",
                      int(visuals::backgroundResourceId));
        break;
    case visuals::PictureLoad::Outcome::wrongShape:
        std::snprintf(message, sizeof message,
                      "The background picture is %ux%u with %u components; it must be %ux%u RGB. "
                      "It is not shown.",
                      unsigned(load.width), unsigned(load.height), unsigned(load.components),
                      unsigned(visuals::backgroundSizePx), unsigned(visuals::backgroundSizePx));
        break;
    }
    showSystemMessage(message);
}

}  // namespace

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

bool createShow(Session& session) {
    void* block = platform::shellAlloc(sizeof(visuals::Show));
    session.show = block ? new (block) visuals::Show() : nullptr;
    if (!session.show) return false;
    // Only a show with a context to draw with loads its content, and says
    // what is missing from it.
    if (session.show->init(session.window)) {
        checkMarkerFile();
        reportPicture(session.show->renderer.textures.picture);
    }
    // The size messages of window creation found no Renderer; this is its first
    // size: the mode's, or the desktop's with the show letterboxed in it.
    if (session.letterboxed) {
        int32_t width = 0, height = 0;
        platform::getClientSize(session.window, width, height);
        sizeRenderer(session, width, height);
    } else {
        const int32_t mode = session.settings.modeIndex;
        session.show->renderer.surface.setSize(modeWidths[mode], modeHeights[mode]);
    }
    return true;
}

void destroyShow(Session& session) {
    if (!session.show) return;
    session.show->renderer.release();
    session.show->~Show();
    platform::shellFree(session.show);
    session.show = nullptr;
}

void endForWantOfMemory() {
    showSystemMessage("not enough memory to start the show");
    platform::exitProcess(1);
}

}  // namespace app
