// The show's frame: the schedule's row drawn, the streaks over it, the show
// time moved on and the frame presented.
#include "visuals/show.h"

#include "platform/clock.h"
#include "platform/gl.h"
#include "platform/window.h"
#include "visuals/timeline.h"

namespace visuals {

bool Show::init(platform::Window* window) {
    if (!renderer.init(window)) return false;
    sprites.setUpSprites(random);
    return true;
}

bool Show::stopMusicOnce() {
    if (musicStopped) return false;
    // Null when sound is off; stopping then does nothing.
    if (musicStopper != nullptr) musicStopper(musicStopperContext);
    musicStopped = true;
    return true;
}

void Show::drawSchedule(float t) {
    const ScheduleRow& row = scheduleRowAt(t);
    const float alpha = rowAlpha(row, t);
    switch (row.backdrop) {
    case Backdrop::none:
        break;
    case Backdrop::opaque:
        renderer.drawOpaqueBackground();
        break;
    case Backdrop::fadeIn:
    case Backdrop::fadeOut:
        // The colour is left set: the sprites (and in the fade-out the last
        // poem slide) are drawn in it.
        renderer.useWhite(alpha);
        glBindTexture(GL_TEXTURE_2D, renderer.textures.background);
        renderer.drawFullscreenQuad();
        break;
    }
    if (row.backdrop != Backdrop::none) drawSprites(renderer, sprites, t);
    if (row.slide != Slide::none) {
        if (row.fade != SlideFade::shared) renderer.useWhite(alpha);
        glBindTexture(GL_TEXTURE_2D, renderer.textures.slide(row.slide));
        renderer.drawCovered(renderer.textures.coverageOf(row.slide), renderer.fullscreenPlacement(),
                             [this] { renderer.drawFullscreenQuad(); });
    }
    switch (row.action) {
    case RowAction::none: break;
    case RowAction::stopMusic: stopMusicOnce(); break;
    case RowAction::quit: platform::postQuitMessage(0); break;
    }
}

void Show::drawStreaks() {
    glDisable(GL_TEXTURE_2D);
    renderer.orthoPixels();
    for (int i = 0; i < streaksPerFrame; ++i) {
        const float r1 = float(random.nextRandom());
        const float r2 = float(random.nextRandom());
        const float r3 = float(random.nextRandom());
        const float r4 = float(random.nextRandom());
        const float x1 = r1 * float(renderer.surface.width);
        const float x2 = r2 * float(renderer.surface.width);
        const float y1 = r3 * float(renderer.surface.height);
        const float y2 = r4 * float(renderer.surface.height);
        const float mx = (x2 + x1) * 0.5f;
        const float my = (y2 + y1) * 0.5f;
        // Faint at the start, darkest in the middle, gone at the end.
        glBegin(GL_LINE_STRIP);
        glColor4f(0.0f, 0.0f, 0.0f, 0.1f);
        glVertex3f(x1, y1, 0.0f);
        glColor4f(0.0f, 0.0f, 0.0f, 0.2f);
        glVertex3f(mx, my, 0.0f);
        glColor4f(0.0f, 0.0f, 0.0f, 0.0f);
        glVertex3f(x2, y2, 0.0f);
        glEnd();
    }
}

void Show::drawFrame(float t) {
    const GlSurface& surface = renderer.surface;
    renderer.matchFiltersToSize();
    if (surface.blackBars) renderer.surface.clearBars();
    glViewport(surface.left, surface.bottom, surface.width, surface.height);
    // The opaque photograph covers the whole view and nothing tests depth:
    // clearing under it would change no pixel.
    if (!renderer.economies.enabled || scheduleRowAt(t).backdrop != Backdrop::opaque) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    glLoadIdentity();
    glDisable(GL_LIGHTING);
    glEnable(GL_TEXTURE_2D);
    renderer.orthoPixels();
    renderer.useWhite(1.0f);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_BLEND);
    drawSchedule(t);
    drawStreaks();
    if (surface.blackBars) glDisable(GL_SCISSOR_TEST);
}

void Show::advanceShowTime() {
    // Real elapsed time, not a frame count: a stalled frame is followed by one
    // that jumps ahead, and the music stop and the end come on time regardless.
    showTime = float(double(showTime) + clock.elapsedSeconds());
    clock.restart();
}

void Show::renderFrame() { renderFrame(true); }

void Show::renderFrameWithoutPause() { renderFrame(false); }

void Show::renderFrame(bool pause) {
    advanceShowTime();
    drawFrame(showTime);
    // Flushed before the pause, so that the rasteriser works through the frame
    // while this thread sleeps.
    glFlush();
    if (pause) platform::sleepMilliseconds(1);
    renderer.surface.present();
}

}  // namespace visuals
