// The show's timeline and the frame that carries it out.
#include "visuals/timeline.h"

#include <limits>

#include "platform/clock.h"
#include "platform/gl.h"
#include "platform/gl_context.h"
#include "platform/window.h"
#include "visuals/show.h"

namespace visuals {

namespace {
constexpr float forever = std::numeric_limits<float>::infinity();
using B = Backdrop;
using S = Slide;
using F = SlideFade;
using A = RowAction;
}  // namespace

// Every fade lasts 1.5 s except the slow fade-in of "presents" (3.5 s) and the
// closing slide's fade-out (1 s).
const ScheduleRow schedule[] = {
    {0.0f, 2.5f, B::none, S::none, F::full, A::none},
    {2.5f, 4.0f, B::none, S::credits, F::in, A::none},
    {4.0f, 6.0f, B::none, S::credits, F::full, A::none},
    {6.0f, 7.5f, B::none, S::credits, F::out, A::none},
    {7.5f, 11.0f, B::none, S::presents, F::in, A::none},
    {11.0f, 12.0f, B::none, S::presents, F::full, A::none},
    {12.0f, 13.5f, B::none, S::presents, F::out, A::none},
    {13.5f, 15.0f, B::none, S::title, F::in, A::none},
    {15.0f, 17.5f, B::none, S::title, F::full, A::none},
    {17.5f, 19.0f, B::none, S::title, F::out, A::none},
    {19.0f, 20.5f, B::fadeIn, S::none, F::full, A::none},
    {20.5f, 23.0f, B::opaque, S::none, F::full, A::none},
    {23.0f, 24.5f, B::opaque, S::poem1, F::in, A::none},
    {24.5f, 34.5f, B::opaque, S::poem1, F::full, A::none},
    {34.5f, 36.0f, B::opaque, S::poem1, F::out, A::none},
    {36.0f, 37.5f, B::opaque, S::poem2, F::in, A::none},
    {37.5f, 47.5f, B::opaque, S::poem2, F::full, A::none},
    {47.5f, 49.0f, B::opaque, S::poem2, F::out, A::none},
    {49.0f, 50.5f, B::opaque, S::poem3, F::in, A::none},
    {50.5f, 60.5f, B::opaque, S::poem3, F::full, A::none},
    {60.5f, 62.0f, B::opaque, S::poem3, F::out, A::none},
    {62.0f, 63.5f, B::opaque, S::poem4, F::in, A::none},
    {63.5f, 72.0f, B::opaque, S::poem4, F::full, A::none},
    {72.0f, 73.5f, B::opaque, S::poem4, F::out, A::none},
    {73.5f, 75.0f, B::opaque, S::poem5, F::in, A::none},
    {75.0f, 83.0f, B::opaque, S::poem5, F::full, A::none},
    // The picture, the sprites and the last poem slide leave together.
    {83.0f, 84.5f, B::fadeOut, S::poem5, F::shared, A::none},
    {84.5f, 86.0f, B::none, S::closing, F::in, A::stopMusic},
    {86.0f, 91.0f, B::none, S::closing, F::full, A::none},
    {91.0f, 92.0f, B::none, S::closing, F::out, A::none},
    {92.0f, 94.0f, B::none, S::none, F::full, A::none},
    {94.0f, forever, B::none, S::none, F::full, A::quit},
};
const std::size_t scheduleRowCount = sizeof(schedule) / sizeof(schedule[0]);

const ScheduleRow& scheduleRowAt(float t) {
    for (std::size_t i = 0; i + 1 < scheduleRowCount; ++i) {
        if (t < schedule[i].toSeconds) return schedule[i];
    }
    return schedule[scheduleRowCount - 1];
}

float ramp(float t, float from, float to) { return (t - from) / (to - from); }

float rowAlpha(const ScheduleRow& row, float t) {
    const float up = ramp(t, row.fromSeconds, row.toSeconds);
    switch (row.backdrop) {
    case Backdrop::fadeIn: return up;
    case Backdrop::fadeOut: return 1.0f - up;
    default: break;
    }
    switch (row.fade) {
    case SlideFade::in: return up;
    case SlideFade::out: return 1.0f - up;
    default: return 1.0f;
    }
}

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

namespace {

uint32_t slideTexture(const Renderer& renderer, Slide slide) {
    switch (slide) {
    case Slide::credits: return renderer.creditsSlide;
    case Slide::presents: return renderer.presentsSlide;
    case Slide::title: return renderer.titleSlide;
    case Slide::poem1: return renderer.poemSlides[0];
    case Slide::poem2: return renderer.poemSlides[1];
    case Slide::poem3: return renderer.poemSlides[2];
    case Slide::poem4: return renderer.poemSlides[3];
    case Slide::poem5: return renderer.poemSlides[4];
    case Slide::closing: return renderer.closingSlide;
    case Slide::none: break;
    }
    return 0;
}

}  // namespace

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
        glBindTexture(GL_TEXTURE_2D, renderer.backgroundTexture);
        renderer.drawFullscreenQuad();
        break;
    }
    if (row.backdrop != Backdrop::none) drawSprites(renderer, sprites, t);
    if (row.slide != Slide::none) {
        if (row.fade != SlideFade::shared) renderer.useWhite(alpha);
        const uint32_t texture = slideTexture(renderer, row.slide);
        glBindTexture(GL_TEXTURE_2D, texture);
        renderer.drawCovered(texture, renderer.fullscreenPlacement(), [this] { renderer.drawFullscreenQuad(); });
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
        const float x1 = r1 * float(renderer.width);
        const float x2 = r2 * float(renderer.width);
        const float y1 = r3 * float(renderer.height);
        const float y2 = r4 * float(renderer.height);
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
    renderer.matchFiltersToSize();
    if (renderer.blackBars) renderer.clearBars();
    glViewport(renderer.left, renderer.bottom, renderer.width, renderer.height);
    // The opaque photograph covers the whole view and nothing tests depth:
    // clearing under it would change no pixel.
    if (!renderer.economies || scheduleRowAt(t).backdrop != Backdrop::opaque) {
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
    if (renderer.blackBars) glDisable(GL_SCISSOR_TEST);
}

void Show::advanceShowTime() {
    // Real elapsed time, not a frame count: a stalled frame is followed by one
    // that jumps ahead, and the music stop and the end come on time regardless.
    showTime = float(double(showTime) + renderer.clock.elapsedSeconds());
    renderer.clock.restart();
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
    platform::swapBuffers(renderer.hdc);
}

}  // namespace visuals
