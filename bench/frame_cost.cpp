// What one frame of the show costs on the GL at hand, whole and draw by draw:
// the show offscreen in the mode given by MORROWFADE_BENCH_MODE (default 2,
// 1024 x 768), each case finished with glFinish so that a deferring rasteriser
// (Mesa's llvmpipe) is timed doing the work. Run from the directory that holds
// the show's font and marker file (build/bin).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "app/command_line.h"
#include "app/session.h"
#include "app/offscreen_show.h"
#include "platform/frame_readback.h"
#include "platform/gl.h"
#include "visuals/show.h"
#include "visuals/sprites.h"

namespace {

app::Session session;

visuals::Renderer& renderer() { return session.show->renderer; }

// The state every frame starts from, as the show's frame sets it.
void beginFrame() {
    glViewport(0, 0, renderer().surface.width, renderer().surface.height);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    glDisable(GL_LIGHTING);
    glEnable(GL_TEXTURE_2D);
    renderer().orthoPixels();
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_BLEND);
}

// A whole frame of the show at show time `seconds`.
void wholeFrame(benchmark::State& state, float seconds, bool economies) {
    session.show->renderer.economies.enabled = economies;
    for (auto _ : state) {
        session.show->drawFrame(seconds);
        glFinish();
    }
    session.show->renderer.economies.enabled = true;
}

// The clear and the frame's fixed state alone: the floor under every case below.
void clearOnly(benchmark::State& state) {
    for (auto _ : state) {
        beginFrame();
        glFinish();
    }
}

void backgroundQuad(benchmark::State& state, bool blend) {
    for (auto _ : state) {
        beginFrame();
        if (!blend) glDisable(GL_BLEND);
        renderer().drawBackground();
        glFinish();
    }
}

void slideQuad(benchmark::State& state) {
    for (auto _ : state) {
        beginFrame();
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        glBindTexture(GL_TEXTURE_2D, renderer().textures.slide(visuals::Slide::poem1));
        renderer().drawFullscreenQuad();
        glFinish();
    }
}

void allSprites(benchmark::State& state, float seconds) {
    for (auto _ : state) {
        beginFrame();
        drawSprites(renderer(), session.show->sprites, seconds);
        glFinish();
    }
}

// One sprite, at its place at show time `seconds`.
void oneSprite(benchmark::State& state, float seconds) {
    const auto i = std::size_t(state.range(0));
    for (auto _ : state) {
        beginFrame();
        renderer().orthoUnit();
        glBindTexture(GL_TEXTURE_2D, renderer().textures.glow);
        const visuals::SpriteOffset offset = session.show->sprites.spriteOffset(i, seconds);
        glTranslatef(offset.x, offset.y, 0.0f);
        glScalef(2.0f, 2.0f, 2.0f);
        renderer().drawUnitQuad();
        glFinish();
    }
}

void streaks(benchmark::State& state, bool smooth) {
    for (auto _ : state) {
        beginFrame();
        if (smooth) glEnable(GL_LINE_SMOOTH);
        // The frame's streaks at a time that draws nothing else.
        session.show->drawFrame(1.0f);
        glDisable(GL_LINE_SMOOTH);
        glFinish();
    }
}

// A 1024 x 1024 picture in one texture format, drawn as the background is.
struct TextureCase {
    GLint internalFormat;
    GLenum format;
    int bytesPerPixel;
    GLint filter;
    bool blend;
    float alpha;
    GLint wrap = GL_REPEAT;
    GLint environment = GL_MODULATE;
};

void textureFormat(benchmark::State& state, TextureCase c) {
    std::vector<uint8_t> pixels(std::size_t(1024) * 1024 * std::size_t(c.bytesPerPixel));
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint8_t(i * 7 + i / 4096);
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, c.filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, c.filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, c.wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, c.wrap);
    glTexImage2D(GL_TEXTURE_2D, 0, c.internalFormat, 1024, 1024, 0, c.format, GL_UNSIGNED_BYTE, pixels.data());
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, c.environment);
    for (auto _ : state) {
        beginFrame();
        if (!c.blend) glDisable(GL_BLEND);
        glColor4f(1.0f, 1.0f, 1.0f, c.alpha);
        glBindTexture(GL_TEXTURE_2D, name);
        renderer().drawFullscreenQuad();
        glFinish();
    }
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glDeleteTextures(1, &name);
}

// What the main thread waits for when it starts reading a frame back right
// after drawing it: nothing, when the read is queued behind the drawing; the
// whole frame, when the read waits for it. The wait for the copy itself
// comes later, in the mapping.
void queueRead(benchmark::State& state) {
    platform::FrameReadback* readback = platform::createFrameReadback(renderer().surface.width, renderer().surface.height, 1);
    for (auto _ : state) {
        session.show->drawFrame(30.0f);
        glFlush();
        const auto start = std::chrono::steady_clock::now();
        platform::queueFrameRead(readback);
        const auto queued = std::chrono::steady_clock::now();
        platform::oldestFrame(readback);
        platform::releaseOldestFrame(readback);
        state.SetIterationTime(std::chrono::duration<double>(queued - start).count());
    }
    platform::destroyFrameReadback(readback);
}

// The rasteriser's threads do the work: wall-clock time, and the best of the
// repetitions beside the mean, since the machine may be busy with other work.
template <typename... Args>
benchmark::internal::Benchmark* add(const std::string& name, Args&&... args) {
    return benchmark::RegisterBenchmark(name.c_str(), std::forward<Args>(args)...)
        ->UseRealTime()
        ->MeasureProcessCPUTime()
        ->Unit(benchmark::kMillisecond)
        ->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });
}

}  // namespace

int main(int argc, char** argv) {
    const char* mode = std::getenv("MORROWFADE_BENCH_MODE");
    app::CommandLine options;
    options.modeIndex = mode ? std::atoi(mode) : 2;
    options.soundEnabled = false;
    if (!app::startOffscreenShow(session, options)) return 1;
    std::printf("%dx%d, GL renderer %s\n", renderer().surface.width, renderer().surface.height,
                reinterpret_cast<const char*>(glGetString(GL_RENDERER)));

    // Each with the economies, and the plain way (the same pixels but for the
    // sprites, which the layer puts within 5 levels).
    for (bool economies : {true, false}) {
        const std::string way = economies ? "" : ", plain";
        add("frame/dark slide (16 s)" + way, wholeFrame, 16.0f, economies);
        add("frame/photograph, sprites, poem (30 s)" + way, wholeFrame, 30.0f, economies);
        add("frame/photograph fading in (19.7 s)" + way, wholeFrame, 19.7f, economies);
        add("frame/closing (88 s)" + way, wholeFrame, 88.0f, economies);
    }
    add("draw/clear and state", clearOnly);
    add("draw/background, blended", backgroundQuad, true);
    add("draw/background, not blended", backgroundQuad, false);
    add("draw/slide", slideQuad);
    add("draw/ten sprites (30 s)", allSprites, 30.0f);
    add("draw/one sprite (30 s)", oneSprite, 30.0f)->DenseRange(0, 9);
    add("draw/streaks", streaks, false);
    benchmark::RegisterBenchmark("readback/queueing the read of a frame just drawn (30 s)", queueRead)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    add("draw/streaks, smoothed", streaks, true);

    constexpr GLenum bgra = 0x80E1;
    constexpr GLint clampToEdge = 0x812F;
    constexpr GLint rgba8 = 0x8058, rgb8 = 0x8051;
    const struct {
        const char* name;
        TextureCase c;
    } textureCases[] = {
        {"RGB from RGB, linear, blended", {GL_RGB, GL_RGB, 3, GL_LINEAR, true, 1.0f}},
        {"RGB from RGB, linear, opaque", {GL_RGB, GL_RGB, 3, GL_LINEAR, false, 1.0f}},
        {"RGBA8 from RGBA, linear, blended", {rgba8, GL_RGBA, 4, GL_LINEAR, true, 1.0f}},
        {"RGBA8 from BGRA, linear, blended", {rgba8, bgra, 4, GL_LINEAR, true, 1.0f}},
        {"RGBA8 from BGRA, linear, opaque", {rgba8, bgra, 4, GL_LINEAR, false, 1.0f}},
        {"RGBA8 from BGRA, linear, blended at 0.5", {rgba8, bgra, 4, GL_LINEAR, true, 0.5f}},
        {"RGB8 from BGRA, linear, opaque", {rgb8, bgra, 4, GL_LINEAR, false, 1.0f}},
        {"RGB8 from BGRA, linear, blended", {rgb8, bgra, 4, GL_LINEAR, true, 1.0f}},
        {"RGBA8 from BGRA, linear, opaque, clamped", {rgba8, bgra, 4, GL_LINEAR, false, 1.0f, clampToEdge}},
        {"RGBA8 from BGRA, linear, blended, clamped", {rgba8, bgra, 4, GL_LINEAR, true, 1.0f, clampToEdge}},
        {"RGBA8 from BGRA, linear, blended at 0.5, clamped", {rgba8, bgra, 4, GL_LINEAR, true, 0.5f, clampToEdge}},
        {"RGB8 from BGRA, linear, opaque, clamped", {rgb8, bgra, 4, GL_LINEAR, false, 1.0f, clampToEdge}},
        {"RGBA8 from BGRA, nearest, blended, clamped", {rgba8, bgra, 4, GL_NEAREST, true, 1.0f, clampToEdge}},
        {"RGB from RGB, nearest, opaque, replace", {GL_RGB, GL_RGB, 3, GL_NEAREST, false, 1.0f, GL_REPEAT, GL_REPLACE}},
        {"RGBA8 from BGRA, nearest, opaque, replace", {rgba8, bgra, 4, GL_NEAREST, false, 1.0f, GL_REPEAT, GL_REPLACE}},
        {"RGBA8 from BGRA, nearest, opaque, replace, clamped", {rgba8, bgra, 4, GL_NEAREST, false, 1.0f, clampToEdge, GL_REPLACE}},
        {"RGBA8 from BGRA, nearest, blended, replace, clamped", {rgba8, bgra, 4, GL_NEAREST, true, 1.0f, clampToEdge, GL_REPLACE}},
        {"RGBA8 from BGRA, linear, blended, replace", {rgba8, bgra, 4, GL_LINEAR, true, 1.0f, GL_REPEAT, GL_REPLACE}},
        {"RGBA8 from BGRA, linear, blended, replace, clamped", {rgba8, bgra, 4, GL_LINEAR, true, 1.0f, clampToEdge, GL_REPLACE}},
        {"RGB from RGB, nearest, opaque", {GL_RGB, GL_RGB, 3, GL_NEAREST, false, 1.0f}},
        {"RGBA8 from BGRA, nearest, opaque", {rgba8, bgra, 4, GL_NEAREST, false, 1.0f}},
        {"RGBA8 from BGRA, nearest, blended", {rgba8, bgra, 4, GL_NEAREST, true, 1.0f}},
    };
    for (const auto& t : textureCases) {
        add((std::string("texture/") + t.name).c_str(), textureFormat, t.c);
    }

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    app::endOffscreenShow(session);
    return 0;
}
