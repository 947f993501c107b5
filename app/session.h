// The show session: what one run of the show holds (the viewer's settings, the
// window, the Show, the music), made by the entry point and handed to the
// start-up, the loop, the window procedure, the capture and the still frame.
#pragma once

#include <cstdint>

#include "app/startup_settings.h"
#include "platform/window.h"
#include "visuals/show.h"

namespace app {

struct ShowMusic;  // app/show_music.cpp

struct Session {
    // Written by the settings step (the dialog, or the command line in its place).
    StartupSettings settings;
    // Null until the window exists; stays null when it could not be made.
    platform::Window* window = nullptr;
    // True when the window's client area is not the mode's (a desktop that
    // refused the mode, offscreen frames of another size): the show is
    // letterboxed in it.
    bool letterboxed = false;
    // Null until the start-up creates the Show; size changes go to its Renderer.
    visuals::Show* show = nullptr;
    // Loaded at the first start with sound and never freed: a show that ends
    // before the music stop leaves the feeder playing to the end of the
    // process, and nothing may pull the song from under it.
    ShowMusic* music = nullptr;
    // Each companion file is looked for once a run: the programs that write
    // files look first, and the start-up then finds them done.
    bool companionFontRegistered = false;
    bool markerFileFound = false;
};

// Finds the companion font, checks that it sets every slide and registers its
// face. Without it the slides fall back to whatever the system substitutes,
// so the show goes on after the message ("font error").
void registerCompanionFont(Session& session);

// For the programs that write the show to files, before any output is opened:
// a picture in a substitute face, or a show without its marker, must not pass
// for the show. False, with one line on standard error naming the file and
// the cause, when either companion file cannot be used. The font is then
// registered and the marker found, for the start-up that follows.
bool requireCompanionFiles(Session& session);

// Allocates the Show, makes its Renderer's context and content on the
// session's window (telling the viewer of a missing marker file or picture),
// and gives it its first size. Without a context the frames draw nothing, but
// the show time, the music and the end run on time. False only when there is
// no memory for the Show itself.
bool createShow(Session& session);
// Releases the Renderer's context and the Show; nothing when there is none.
void destroyShow(Session& session);

// The loop, the teardown and the rest of the show assume a Show, and a
// block of a few hundred bytes that cannot be had leaves nothing sensible to
// run: says so and ends the process as a failure.
[[noreturn]] void endForWantOfMemory();

}  // namespace app
