// The program's entry in a page: main fills the settings form; the form's
// buttons call in; "Action" starts the show within the click, and the
// browser's frames then drive the loop until Escape or the end bring the form
// back. A still frame of any show time can be asked for as well.
#include <emscripten.h>

#include "app/command_line.h"
#include "app/offscreen_show.h"
#include "app/session.h"
#include "app/startup.h"
#include "app/startup_settings.h"
#include "platform/dialog.h"
#include "platform/gl.h"
#include "platform/web/page_window.h"
#include "platform/web/settings_form.h"

namespace {

EM_JS(void, showSettingsForm, (int modeIndex, int fullscreen, int sound), {
    Module.showSettingsForm(modeIndex, fullscreen, sound);
});

// Calls morrowfadePrepareShow once the browser has painted what is on the
// page now.
EM_JS(void, prepareShowAfterNextPaint, (), {
    requestAnimationFrame(function() { setTimeout(function() { Module._morrowfadePrepareShow(); }, 0); });
});

// The page's calls in (the form's buttons, the browser's frames) carry no
// context: the page's one session lives here, from the first start to the
// page's end, and the music loaded at the first start with it.
app::Session session;
bool firstFrameShown = false;

// Options as the page sets them: its canvas is the surface, of the page's size.
app::CommandLine pageOptions() {
    app::CommandLine options;
    platform::web::showCanvas();
    platform::web::pageCanvasSize(options.outputWidth, options.outputHeight);
    return options;
}

// One browser frame: the loop's passes until one renders a frame, so that the
// page's events are taken one a pass, as the loop takes messages everywhere.
void browserFrame() {
    for (;;) {
        switch (app::runLoopPass(session)) {
        case app::LoopPass::message:
            continue;
        case app::LoopPass::frame:
            if (!firstFrameShown) {
                firstFrameShown = true;
                EM_ASM({ Module.firstFrameMs = performance.now(); });
            }
            return;
        case app::LoopPass::quit:
            emscripten_cancel_main_loop();
            app::endShow(session);
            platform::web::closeShowWindow();
            EM_ASM({ if (Module.onShowEnded) Module.onShowEnded(); });
            return;
        }
    }
}

}  // namespace

extern "C" {

// The form's "Action" (accepted) or "Boring", with the choices on the form.
EMSCRIPTEN_KEEPALIVE void morrowfadeSettingsAnswered(int accepted, int modeIndex, int fullscreen, int sound) {
    const platform::SettingsChoices choices{modeIndex, fullscreen != 0, sound != 0};
    platform::web::answerSettingsForm(accepted != 0, choices);
    // "Boring": the start-up finds the dialog dismissed and stops there. The
    // form stays, since a page cannot close itself, and nothing starts.
    if (!accepted) {
        app::startShow(session, app::CommandLine{});
        return;
    }
    firstFrameShown = false;
    if (app::startShow(session, pageOptions()) != app::ShowStart::started) {
        platform::web::closeShowWindow();
        return;
    }
    emscripten_set_main_loop(browserFrame, 0, 0);
}

// The show at `seconds` in the mode, drawn once on the canvas as
// `morrowfade --frame` draws it: no sound, no loop, the streaks as the
// start-up leaves the random generator.
EMSCRIPTEN_KEEPALIVE void morrowfadeStillFrame(int modeIndex, float seconds) {
    app::CommandLine options = pageOptions();
    options.modeIndex = modeIndex;
    options.soundEnabled = false;
    options.frameSnapshot = true;
    options.frameSeconds = seconds;
    if (!app::startOffscreenShow(session, options)) return;
    session.show->showTime = seconds;
    session.show->drawFrame(seconds);
    glFlush();
    app::endOffscreenShow(session);
}

EMSCRIPTEN_KEEPALIVE void morrowfadePrepareShow() { platform::web::prepareGlContext(); }

}  // extern "C"

int main() {
    // The form shows the dialog's choices in its order, with its defaults.
    for (const char* name : app::modeNames) {
        EM_ASM({ Module.addDisplayMode(UTF8ToString($0)); }, name);
    }
    showSettingsForm(platform::dialogInitialChoices.modeIndex, platform::dialogInitialChoices.fullscreen,
                     platform::dialogInitialChoices.soundEnabled);
    // The form first, then the slow part of the show's start while it is read.
    prepareShowAfterNextPaint();
    // The runtime stays for the form's calls.
    return 0;
}
