// What the live show and the offscreen one share: the companion font, the
// Show made and released on the session's window.
#include "app/session.h"

#include <cstddef>
#include <cstdio>
#include <new>
#include <string>

#include "app/main_window.h"
#include "app/system_message.h"
#include "platform/companion_files.h"
#include "platform/memory.h"
#include "platform/process.h"
#include "platform/text.h"
#include "platform/window.h"
#include "visuals/text_slides.h"

namespace app {
namespace {

// Every character the slides set, for the font to be checked against.
std::string slideText() {
    std::string text;
    for (std::size_t i = 0; i < visuals::slideCount; ++i) {
        for (const char* line : visuals::slideLayout(visuals::slideAt(i)).lines) text += line;
    }
    return text;
}

// Whoever reads the terminal learns which file is wanted, where it was looked
// for and what is wrong with it; the boxes keep their words.
bool addCompanionFont(Session& session) {
    if (session.companionFontRegistered) return true;
    const platform::CompanionFile font =
        platform::openCompanionFile(platform::companionFontName, platform::companionDirectories());
    const std::string text = slideText();
    std::string problem;
    if (!font.found()) {
        problem = std::string(platform::companionFontName) + " " + font.problem;
    } else if (!platform::checkCompanionFont(font, visuals::slideFaceName, text.data(), text.size(), problem)) {
        problem = font.path + " " + problem;
    } else if (platform::addFontResource(font.openPath.c_str()) == 0) {
        problem = font.path + " cannot be registered";
    }
    if (!problem.empty()) {
        std::fprintf(stderr, "morrowfade: the font file %s\n", problem.c_str());
        return false;
    }
    platform::broadcastFontChange();
    session.companionFontRegistered = true;
    return true;
}

bool findMarkerFile(Session& session) {
    if (session.markerFileFound) return true;
    const platform::CompanionFile marker =
        platform::openCompanionFile(platform::markerFileName, platform::companionDirectories());
    if (!marker.found()) {
        std::fprintf(stderr, "morrowfade: the marker file %s %s\n", platform::markerFileName, marker.problem.c_str());
        return false;
    }
    session.markerFileFound = true;
    return true;
}

// The marker is only opened, never read, and stays open for the life of the
// process. Without it the show quits as soon as its loop runs, but every
// texture is still built first.
void checkMarkerFile(Session& session) {
    if (findMarkerFile(session)) return;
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

void registerCompanionFont(Session& session) {
    if (!addCompanionFont(session)) showSystemMessage("font error");
}

bool requireCompanionFiles(Session& session) { return addCompanionFont(session) && findMarkerFile(session); }

bool createShow(Session& session) {
    void* block = platform::shellAlloc(sizeof(visuals::Show));
    session.show = block ? new (block) visuals::Show() : nullptr;
    if (!session.show) return false;
    // Only a show with a context to draw with loads its content, and says
    // what is missing from it.
    if (session.show->init(session.window)) {
        checkMarkerFile(session);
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
