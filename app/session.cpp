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

namespace app {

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

void endForWantOfMemory() {
    showSystemMessage("not enough memory to start the show");
    platform::exitProcess(1);
}

}  // namespace app
